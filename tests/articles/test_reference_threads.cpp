// The "Threads" order: a tree from References, subjects joining only what
// has no parent in the group, dates ordering roots and siblings; and how
// its items show the depth.
#include "articles/reference_threads.h"

#include "articles/article_date.h"
#include "data/article_table.h"
#include "data/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Article {
  const char* number;
  const char* subject;
  const char* messageId;
  const char* date;
  const char* references;
};

// The articles in server order, then as the tree lists them: "number/depth".
std::vector<std::string> Ordered(const std::vector<Article>& articles) {
  ThreadRecords records;
  ArticleReferences fields;
  for (const Article& a : articles) {
    records.add(a.number, a.subject);
    fields.add(a.number, a.references, a.messageId, a.date);
  }
  OrderByReferences(records, fields);
  std::vector<std::string> out;
  for (const ThreadRecord& r : records) out.push_back(std::string(r.number()) + "/" + std::to_string(r.threadDepth));
  return out;
}

using Order = std::vector<std::string>;

}  // namespace

TEST(ReferenceThreads, RepliesHangUnderTheirParentsInDateOrder) {
  // Article 3 answers 2 (which answers 1) and arrived before 2's sibling 4;
  // 5 changes the subject but keeps its References; 1's thread started later
  // than 6's by date though its number is lower.
  EXPECT_EQ(Ordered({
                {"1", "Boats", "<1@x>", "Tue, 03 Jan 2006 10:00:00 +0000", ""},
                {"2", "Re: Boats", "<2@x>", "Tue, 03 Jan 2006 11:00:00 +0000", "<1@x>"},
                {"3", "Re: Boats", "<3@x>", "Tue, 03 Jan 2006 12:00:00 +0000", "<1@x> <2@x>"},
                {"4", "Re: Boats", "<4@x>", "Tue, 03 Jan 2006 13:00:00 +0000", "<1@x>"},
                {"5", "Sails (was: Re: Boats)", "<5@x>", "Tue, 03 Jan 2006 14:00:00 +0000",
                 "<1@x> <2@x> <3@x>"},
                {"6", "Anchors", "<6@x>", "Mon, 02 Jan 2006 09:00:00 +0000", ""},
            }),
            (Order{"6/0", "1/0", "2/1", "3/2", "5/3", "4/1"}));
}

TEST(ReferenceThreads, MissingParentsAndOnlyTheyJoinBySubject) {
  // 2's parent is gone but its grandparent is there; 3's references are
  // all gone, so it joins the thread of its subject; 4 names nothing here
  // under another subject and stands alone; 5 is a plain "Re:" without
  // references (an older poster) and joins by subject too.
  EXPECT_EQ(Ordered({
                {"1", "Engines", "<1@x>", "Mon, 02 Jan 2006 10:00:00 +0000", ""},
                {"2", "Re: Engines", "<2@x>", "Mon, 02 Jan 2006 12:00:00 +0000", "<1@x> <gone@x>"},
                {"3", "Re: Engines", "<3@x>", "Mon, 02 Jan 2006 11:00:00 +0000", "<old@x> <gone@x>"},
                {"4", "Re: Other", "<4@x>", "Mon, 02 Jan 2006 09:00:00 +0000", "<elsewhere@x>"},
                {"5", "Re: Engines", "", "Mon, 02 Jan 2006 13:00:00 +0000", ""},
                {"6", "Engines", "<6@x>", "Mon, 02 Jan 2006 14:00:00 +0000", ""},
            }),
            (Order{"4/0", "1/0", "3/1", "2/1", "5/1", "6/0"}));
}

TEST(ReferenceThreads, DeepChainsLoopsAndMissingDates) {
  // A chain far deeper than any stack frame budget, then two articles that
  // name each other (the link that closes the loop is cut); without dates
  // the numbers give the order.
  std::vector<Article> chain;
  std::vector<std::string> texts;
  const int depth = 20000;
  texts.reserve(depth * 3);
  for (int i = 1; i <= depth; ++i) {
    texts.push_back(std::to_string(i));
    texts.push_back("<" + std::to_string(i) + "@x>");
    texts.push_back(i == 1 ? "" : "<" + std::to_string(i - 1) + "@x>");
  }
  for (int i = 0; i < depth; ++i)
    chain.push_back({texts[3 * i].c_str(), "Re: Long", texts[3 * i + 1].c_str(), "", texts[3 * i + 2].c_str()});
  const Order deep = Ordered(chain);
  ASSERT_EQ(deep.size(), static_cast<std::size_t>(depth));
  EXPECT_EQ(deep.front(), "1/0");
  EXPECT_EQ(deep.back(), std::to_string(depth) + "/" + std::to_string(depth - 1));

  EXPECT_EQ(Ordered({{"7", "Re: Loop", "<a@x>", "", "<b@x>"},
                     {"8", "Re: Loop", "<b@x>", "", "<a@x>"},
                     {"3", "Other", "<c@x>", "", ""}}),
            (Order{"3/0", "8/0", "7/1"}));
}

TEST(ReferenceThreads, ArticleDatesAsServersWriteThem) {
  EXPECT_EQ(ParseArticleDate("Mon, 02 Jan 2006 15:04:05 +0000"), 1136214245);
  EXPECT_EQ(ParseArticleDate("2 Jan 2006 16:04:05 +0100"), 1136214245);
  EXPECT_EQ(ParseArticleDate("Mon, 2 Jan 06 10:04 EST"), 1136214240);
  EXPECT_EQ(ParseArticleDate("Mon, 02 Jan 2006 15:04:05 GMT (comment)"), 1136214245);
  EXPECT_EQ(ParseArticleDate(""), -1);
  EXPECT_EQ(ParseArticleDate("yesterday"), -1);
  EXPECT_EQ(ParseArticleDate("Mon, 02 Foo 2006 15:04:05 +0000"), -1);
}

TEST(ReferenceThreads, ItemsShowOneArrowPerLevelUpToTheirLimit) {
  ArticleRecord r;
  r.number = "12";
  r.lines = "5";
  r.subject = " Re: =?ISO-8859-1?Q?J=F6rg?=";
  r.author = "=?UTF-8?Q?J=C3=B6rg?= <j@x>";
  r.threadDepth = 2;
  EXPECT_EQ(FormatArticleLine(' ', r, SortThreads),
            " 12      5      --> --> Re: J\xC3\xB6rg (J\xC3\xB6rg <j@x>)");
  r.threadDepth = 40;
  std::string arrows;
  for (int i = 0; i < 16; ++i) arrows += " -->";
  EXPECT_EQ(FormatArticleLine(' ', r, SortThreads),
            " 12      5     " + arrows + " Re: J\xC3\xB6rg (J\xC3\xB6rg <j@x>)");
  // "Threaded" stays as it was: arrows for every prefix taken off, "Re:".
  r.subject = " Boats";
  r.threadDepth = 2;
  EXPECT_EQ(FormatArticleLine('*', r, SortThreaded), "*12      5      --> -->Re: Boats (J\xC3\xB6rg <j@x>)");
  // A prefix inside an encoded word was counted in the depth: it is not
  // shown twice.
  r.subject = " =?UTF-8?Q?Re:_Gr=C3=BC=C3=9Fe?=";
  r.threadDepth = 1;
  EXPECT_EQ(FormatArticleLine(' ', r, SortThreaded), " 12      5      -->Re: Gr\xC3\xBC\xC3\x9F" "e (J\xC3\xB6rg <j@x>)");
}
