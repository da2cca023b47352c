// The "Threads" order: the articles of header.txt as a tree built from
// their References, written to sort.txt with each article's depth in it.
//
// An article's parent is the nearest article its References name that the
// group holds. Only an article none of whose references is there - or a
// "Re:" without references at all - is joined by its subject: under the
// earliest article of the same decoded subject that starts a thread.
// Roots, and the children of each article, go in date order (by article
// number where an article has no date); a subject change ("(was: ...)")
// stays in its thread.
#pragma once
#include "data/article_references.h"
#include "platform/types.h"

#include <vector>

#include "articles/thread_sort.h"

// Orders `records` (read from the header file) as the tree shows them and
// sets each one's threadDepth to its level in it (roots 0). `fields` gives
// each article's Message-ID, Date and References; articles it lacks have none.
void OrderByReferences(ThreadRecords& records, const ArticleReferences& fields);

// Reads `headerFile`, orders it as above and writes `sortFile` with the
// subjects as they stand. Progress goes to `statusLine` (none when 0).
void ReferenceThreadSortFiles(const char* headerFile, const char* sortFile,
                              const ArticleReferences& fields, HWND statusLine);
// ReferenceThreadSortFiles, and then the table LoadArticleTable(sortFile,
// true) would read, made from the ordered articles in memory; `kept` as for
// ThreadSortToTable. False when no sort file was written or only reading it
// back settles the table: the caller then reads the files as before.
bool ReferenceThreadSortToTable(const char* headerFile, const char* sortFile,
                                const ArticleReferences& fields, HWND statusLine,
                                std::vector<ArticleRecord>& table,
                                KeptThreadRecords* kept = nullptr);
// The same made straight into ArticleTable (see RebuildArticleTable), the
// sort file left being written in `writing`.
bool ReferenceThreadSortToArticleTable(const char* headerFile, const char* sortFile,
                                       const ArticleReferences& fields, HWND statusLine,
                                       KeptThreadRecords* kept, SortFileWriting& writing);
