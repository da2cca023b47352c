// The References field of the articles of the open group, kept beside
// ArticleTable for threading by references. Only a load from the server's
// overview carries it; after any other load the store is empty and every
// article reads as having no references.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What threading by references needs of one article.
struct ArticleThreadFields {
  std::string_view messageId;
  std::string_view date;
  std::string_view references;
};

// The references of many articles in one block of text: one allocation for
// the texts, one small entry per article that has any. Beside them the
// store may keep each article's Message-ID and Date, which the reference
// threads need to find parents and order siblings.
class ArticleReferences {
 public:
  // Takes the fields of article `number` (its decimal text); an article
  // whose fields are all empty, or a number that is not one, is not kept.
  void add(std::string_view number, std::string_view references, std::string_view messageId = {},
           std::string_view date = {});
  // Room for the entries of this many articles.
  void reserve(std::size_t articles) { entries_.reserve(articles); }
  // The references of article `number`; empty when it has none.
  std::string_view find(long number) const;
  // All three fields of article `number`; false (all empty) without them.
  bool findFields(long number, ArticleThreadFields& out) const;
  std::size_t size() const { return entries_.size(); }
  // The memory the store holds, for the record of what it costs.
  std::size_t bytes() const { return text_.capacity() + entries_.capacity() * sizeof(Entry); }
  void clear();

 private:
  struct Entry {
    long number;
    std::uint32_t at;  // the references, then the Message-ID, then the Date
    std::uint32_t length;
    std::uint16_t idLength;
    std::uint16_t dateLength;
  };
  const Entry* entry(long number) const;
  std::string text_;
  std::vector<Entry> entries_;
  bool ascending_ = true;  // overview replies come in article order
};

// The store of the open group, replaced whole by the header loader (under
// its own lock; the main thread and the workers read it with the calls
// below).
void ReplaceGroupReferences(ArticleReferences references);
// Copies the references of article `number` of the open group into `out`;
// false, with `out` empty, when it has none.
bool CopyArticleReferences(long number, std::string& out);
// The memory the open group's store holds.
std::size_t GroupReferencesBytes();
