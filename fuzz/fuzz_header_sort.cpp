// header.txt of any bytes, and sort.txt made from it. The article table read
// from either keeps its limits; when the threaded order makes its table from
// the sorted articles in memory, that table equals the one read back from
// the sort file written beside it.
#include "articles/header_sections.h"
#include "articles/thread_sort.h"
#include "data/article_table.h"
#include "fuzz/fuzz_file.h"

namespace {

void CheckLimits(const std::vector<ArticleRecord>& records) {
  fuzz::Check(records.size() <= static_cast<std::size_t>(kMaxArticles), "article count in range");
  for (const ArticleRecord& r : records) {
    fuzz::Check(r.number.size() <= kArticleFieldChars && r.subject.size() <= kArticleFieldChars &&
                    r.author.size() <= kArticleFieldChars && r.lines.size() <= kArticleFieldChars,
                "fields cut to their length");
    fuzz::Check(r.threadDepth >= 0, "a depth is never negative");
  }
}

bool Same(const ArticleRecord& a, const ArticleRecord& b) {
  return a.number == b.number && a.subject == b.subject && a.author == b.author && a.lines == b.lines &&
         a.threadDepth == b.threadDepth;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string header = fuzz::Path("header.txt"), sort = fuzz::Path("sort.txt");
  fuzz::Write(header, data, size);
  std::vector<ArticleRecord> records;
  fuzz::Check(ReadHeaderFile(header.c_str(), false, records), "the header file reads");
  CheckLimits(records);
  // The same bytes read as a sort file, depths and all.
  fuzz::Check(ReadHeaderFile(header.c_str(), true, records), "the file reads as a sort file");
  CheckLimits(records);

  ThreadRecords threads;
  fuzz::Check(ReadThreadRecords(header.c_str(), threads), "the header file reads for sorting");
  fuzz::Check(threads.size() <= static_cast<std::size_t>(kMaxArticles), "sorted article count in range");

  std::remove(sort.c_str());
  std::vector<ArticleRecord> table;
  if (ThreadSortToTable(header.c_str(), sort.c_str(), 0, table)) {
    CheckLimits(table);
    std::vector<ArticleRecord> back;
    fuzz::Check(ReadHeaderFile(sort.c_str(), true, back), "the sort file reads");
    fuzz::Check(back.size() == table.size(), "the sort file holds the table's articles");
    for (std::size_t i = 0; i < back.size(); ++i)
      fuzz::Check(Same(back[i], table[i]), "the table made in memory equals the sort file read back");
  }
  return 0;
}
