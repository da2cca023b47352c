// The references store and the open group's copy of it.
#include "data/article_references.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace {

// Article numbers as the overview gives them: decimal digits only.
bool ParseArticleNumber(std::string_view text, long& number) {
  if (text.empty()) return false;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    if (n > (std::numeric_limits<long>::max() - (c - '0')) / 10) return false;
    n = n * 10 + (c - '0');
  }
  number = n;
  return true;
}

std::mutex groupMutex;
ArticleReferences groupReferences;

}  // namespace

void ArticleReferences::add(std::string_view number, std::string_view references) {
  long n;
  if (references.empty() || !ParseArticleNumber(number, n)) return;
  // Offsets are 32-bit: far more than the table's articles can carry.
  if (text_.size() + references.size() > std::numeric_limits<std::uint32_t>::max()) return;
  if (!entries_.empty() && n <= entries_.back().number) ascending_ = false;
  entries_.push_back({n, static_cast<std::uint32_t>(text_.size()),
                      static_cast<std::uint32_t>(references.size())});
  text_.append(references);
}

std::string_view ArticleReferences::find(long number) const {
  auto text = [this](const Entry& e) { return std::string_view(text_).substr(e.at, e.length); };
  if (ascending_) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                               [](const Entry& e, long n) { return e.number < n; });
    return it != entries_.end() && it->number == number ? text(*it) : std::string_view();
  }
  for (const Entry& e : entries_)
    if (e.number == number) return text(e);
  return {};
}

void ArticleReferences::clear() {
  text_.clear();
  entries_.clear();
  ascending_ = true;
}

void ReplaceGroupReferences(ArticleReferences references) {
  std::lock_guard<std::mutex> lock(groupMutex);
  // The old store leaves with the argument, freed after the lock is let go.
  std::swap(groupReferences, references);
}

bool CopyArticleReferences(long number, std::string& out) {
  std::lock_guard<std::mutex> lock(groupMutex);
  out.assign(groupReferences.find(number));
  return !out.empty();
}

std::size_t GroupReferencesBytes() {
  std::lock_guard<std::mutex> lock(groupMutex);
  return groupReferences.bytes();
}
