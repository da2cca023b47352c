/*
 * Formats into the stack buffer first and, when the returned length shows it did not fit, again
 * into the heap string.
 */
#include "platform/os/format.h"

#include <cstdio>
#include <cstring>

FormattedText::FormattedText(const char* format, va_list args) {
  va_list again;
  // The first vsnprintf uses up args, so the second needs this copy.
  va_copy(again, args);
  size_ = std::vsnprintf(small_, sizeof small_, format, args);
  if (size_ >= 0 && static_cast<std::size_t>(size_) >= sizeof small_) {
    big_.assign(static_cast<std::size_t>(size_) + 1, '\0');
    std::vsnprintf(big_.data(), big_.size(), format, again);
    big_.resize(static_cast<std::size_t>(size_));
  }
  if (size_ < 0) small_[0] = '\0';
  va_end(again);
}

FormattedText::~FormattedText() {
  std::memset(small_, 0, sizeof small_);
  if (!big_.empty()) std::memset(big_.data(), 0, big_.size());
}
