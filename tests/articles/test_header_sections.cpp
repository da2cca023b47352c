// Reading the header and sort files into the article table: sections that
// are missing, cut short or shorter than the subject section, long lines,
// the depth section, and the table's end.
#include "articles/header_sections.h"
#include "data/article_table.h"
#include "platform/os/textfile.h"
#include "support/app_sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Server lines as the worker stores them: each with its own CR LF.
std::string Section(const std::string& status, const std::vector<std::string>& lines, bool end = true) {
  std::string text = status + "\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  // Without the closing dot line the text stands for a reply that broke off. A section added after
  // it would then read as more lines of this one, so the case that passes false puts it last.
  if (end) text += ".\r\n";
  return text;
}

// The text goes through c_str(), so it must hold no NUL: what follows one would not be written.
// The TextFile is local and is gone before the caller opens the same name for reading.
void WriteFile(const char* name, const std::string& text) {
  TextFile f(name, TextFile::Write);
  f.puts(text.c_str());
}

// Writes the text to header.txt and reads it back, giving one string per article:
// number|subject|author|lines|depth. Callers need an AppSandbox alive first, since the name is
// relative and the file is overwritten on each call.
std::vector<std::string> Read(const std::string& text, bool depths) {
  WriteFile("header.txt", text);
  std::vector<ArticleRecord> records;
  // Success is expected of every file given here, including an empty one or one without a subject
  // section. Those show as an empty result, not as a failed read.
  EXPECT_TRUE(ReadHeaderFile("header.txt", depths, records));
  std::vector<std::string> out;
  for (const ArticleRecord& r : records)
    out.push_back(r.number + "|" + r.subject + "|" + r.author + "|" + r.lines + "|" +
                  std::to_string(r.threadDepth));
  return out;
}

// The subject keeps the blank after the number, while author and lines lose it: "1 Hello" and "1
// alice" come back as "1| Hello|alice".
const std::string kSubjects = Section("221 subject fields follow", {"1 Hello", "2 Re: Hello", "3 Other"});
const std::string kFrom = Section("221 from fields follow", {"1 alice", "2 bob", "3 carol"});
const std::string kLines = Section("221 lines fields follow", {"1 4", "2 5", "3 6"});

TEST(HeaderSectionsTest, SectionsMissingShortOrOutOfStep) {
  const struct {
    const char* what;
    std::string file;
    bool depths;
    std::vector<std::string> records;
  } cases[] = {
      {"sections that agree pair by position", kSubjects + kFrom + kLines, false,
       {"1| Hello|alice|4|0", "2| Re: Hello|bob|5|0", "3| Other|carol|6|0"}},
      {"a lines section that lacks an article gives it an empty field, not its neighbour's",
       kSubjects + kFrom + Section("221 lines follow", {"1 4", "3 6"}), false,
       {"1| Hello|alice|4|0", "2| Re: Hello|bob||0", "3| Other|carol|6|0"}},
      {"from and lines missing at the end of the file", kSubjects, false,
       {"1| Hello|||0", "2| Re: Hello|||0", "3| Other|||0"}},
      {"a section whose first line is no 221 status is passed over",
       kSubjects + "503 no such header\r\n" + kLines, false,
       {"1| Hello||4|0", "2| Re: Hello||5|0", "3| Other||6|0"}},
      {"without a subject section there are no articles",
       "503 no such header\r\n" + kFrom + kLines, false, {}},
      {"a section cut short by the end of the file",
       kSubjects + Section("221 from fields follow", {"1 alice", "2 bob"}, false), false,
       {"1| Hello|alice||0", "2| Re: Hello|bob||0", "3| Other|||0"}},
      {"lines of articles the subject section lacks are dropped",
       kSubjects + Section("221 from", {"9 nobody", "2 bob", "1 alice"}) + kLines, false,
       {"1| Hello|alice|4|0", "2| Re: Hello|bob|5|0", "3| Other||6|0"}},
      {"a line without a blank is a number alone",
       Section("221 s", {"17", "18 "}) + Section("221 f", {"17", "18 x"}), false,
       {"17||||0", "18| |x||0"}},
      {"the depth section only when asked for",
       kSubjects + kFrom + kLines + Section("221 re fields follow", {"1 0", "2 1", "3 0"}), false,
       {"1| Hello|alice|4|0", "2| Re: Hello|bob|5|0", "3| Other|carol|6|0"}},
      {"the depth section paired by number",
       kSubjects + kFrom + kLines + Section("221 re fields follow", {"2 1", "3 0", "1 2"}), true,
       {"1| Hello|alice|4|2", "2| Re: Hello|bob|5|1", "3| Other|carol|6|0"}},
      {"a depth no subject line can carry is cut, a negative one is 0",
       kSubjects + kFrom + kLines + Section("221 re", {"1 99999999999", "2 -4", "3 x"}), true,
       {"1| Hello|alice|4|" + std::to_string(kMaxThreadDepth), "2| Re: Hello|bob|5|0", "3| Other|carol|6|0"}},
      {"an empty file", "", true, {}},
  };
  AppSandbox sandbox;
  for (const auto& c : cases) EXPECT_EQ(Read(c.file, c.depths), c.records) << c.what;
}

TEST(HeaderSectionsTest, ALongLineIsCutAndItsRestIsNoLineOfItsOwn) {
  AppSandbox sandbox;
  // The rest of the long subject begins with a dot: as a line of its own it
  // would end the section.
  const std::string longSubject = std::string(1200, 's') + ".rest 99 x";
  const std::vector<std::string> records =
      Read(Section("221 s", {"1 " + longSubject, "2 next"}) + Section("221 f", {"1 a", "2 b"}), false);
  ASSERT_EQ(records.size(), 2u);
  // The kept line is "1", a blank and kHeaderLineBytes - 5 letters, so kHeaderLineBytes - 3
  // characters in all. The limit has to fall within the 1200 letters for this to hold.
  EXPECT_EQ(records[0], "1| " + std::string(kHeaderLineBytes - 5, 's') + "|a||0");
  EXPECT_EQ(records[1], "2| next|b||0");
}

TEST(HeaderSectionsTest, TheTableTakesTheFirstArticlesOnlyAndTheLoadCountsThem) {
  AppSandbox sandbox;
  std::vector<std::string> subjects, authors;
  // Three articles more than fit. Each subject and author carries its own number, so a shifted
  // pairing would show.
  for (std::size_t k = 1; k <= kMaxArticles + 3; ++k) {
    subjects.push_back(std::to_string(k) + " s" + std::to_string(k));
    authors.push_back(std::to_string(k) + " a" + std::to_string(k));
  }
  WriteFile("header.txt", Section("221 s", subjects) + Section("221 f", authors));
  EXPECT_EQ(LoadArticleTable("header.txt", false), static_cast<LONG>(kMaxArticles));
  EXPECT_EQ(articleCount.load(), static_cast<LONG>(kMaxArticles));
  ArticleRecord last;
  // Indexes start at 0, so the last slot holds article number kMaxArticles, and the three after it
  // are the ones left out.
  ASSERT_TRUE(CopyArticleRecord(static_cast<LONG>(kMaxArticles) - 1, last));
  EXPECT_EQ(last.number, std::to_string(kMaxArticles));
  EXPECT_EQ(last.author, "a" + std::to_string(kMaxArticles));

  // Runs after the full load on purpose: a file that cannot be read must also reset the count, or
  // the earlier articles would still seem loaded.
  EXPECT_EQ(LoadArticleTable("missing.txt", false), 0);
  EXPECT_EQ(articleCount.load(), 0);
}

}  // namespace
