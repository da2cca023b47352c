// The references store and the open group's copy of it.
#include "data/article_references.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace {

// Article numbers as the overview gives them: decimal digits only.
bool ParseArticleNumber(std::string_view text, long& number) {
  // Without this test the loop would not run and an empty text would pass as number 0.
  if (text.empty()) return false;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Tested before multiplying, since signed overflow is undefined. Were the limit 127, n = 12
    // followed by 7 passes, as (127 - 7) / 10 is 12; followed by 8 it fails, as 119 / 10 is 11.
    if (n > (std::numeric_limits<long>::max() - (c - '0')) / 10) return false;
    n = n * 10 + (c - '0');
  }
  number = n;
  return true;
}

std::mutex groupMutex;
ArticleReferences groupReferences;

}  // namespace

void ArticleReferences::add(std::string_view number, std::string_view references,
                            std::string_view messageId, std::string_view date) {
  long n;
  if ((references.empty() && messageId.empty() && date.empty()) || !ParseArticleNumber(number, n))
    return;
  constexpr std::size_t kMaxShort = std::numeric_limits<std::uint16_t>::max();
  // Lengths are stored in 16 bits, so an oversized Message-ID or Date is dropped whole while the
  // article's other fields are kept.
  if (messageId.size() > kMaxShort) messageId = {};
  if (date.size() > kMaxShort) date = {};
  // Offsets are 32-bit: far more than the table's articles can carry.
  const std::size_t size = references.size() + messageId.size() + date.size();
  if (text_.size() + size > std::numeric_limits<std::uint32_t>::max()) return;
  // A single number equal to or below its predecessor rules out binary search until clear().
  if (!entries_.empty() && n <= entries_.back().number) ascending_ = false;
  // The offset is the text size before the appends below, so the entry goes first. With at = 100,
  // 40 bytes of references and a 20-byte Message-ID, the Date starts at 160.
  entries_.push_back({n, static_cast<std::uint32_t>(text_.size()),
                      static_cast<std::uint32_t>(references.size()),
                      static_cast<std::uint16_t>(messageId.size()),
                      static_cast<std::uint16_t>(date.size())});
  text_.append(references);
  text_.append(messageId);
  text_.append(date);
}

const ArticleReferences::Entry* ArticleReferences::entry(long number) const {
  if (ascending_) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                               [](const Entry& e, long n) { return e.number < n; });
    return it != entries_.end() && it->number == number ? &*it : nullptr;
  }
  // Of several entries with one number, the scan returns the first added.
  for (const Entry& e : entries_)
    if (e.number == number) return &e;
  return nullptr;
}

// The view points into text_, so it holds only until the next add() or clear().
std::string_view ArticleReferences::find(long number) const {
  const Entry* e = entry(number);
  return e ? std::string_view(text_).substr(e->at, e->length) : std::string_view();
}

bool ArticleReferences::findFields(long number, ArticleThreadFields& out) const {
  out = ArticleThreadFields{};
  const Entry* e = entry(number);
  if (!e) return false;
  const std::string_view text(text_);
  out.references = text.substr(e->at, e->length);
  out.messageId = text.substr(e->at + e->length, e->idLength);
  out.date = text.substr(e->at + e->length + e->idLength, e->dateLength);
  return true;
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
  // Copied under the lock, because a view would dangle once ReplaceGroupReferences swaps the
  // store. An article kept only for its Message-ID or Date also gives false.
  out.assign(groupReferences.find(number));
  return !out.empty();
}

std::size_t GroupReferencesBytes() {
  std::lock_guard<std::mutex> lock(groupMutex);
  return groupReferences.bytes();
}
