// printf-style formatting into a buffer on the stack, or on the heap when
// the text is longer: what the file and socket streams and the command
// writer share.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

// Texts up to this many characters are formatted without allocating.
constexpr std::size_t kFormatStackBytes = 1024;

class FormattedText {
 public:
  // Formats `format` with `args`, which it uses up (the caller va_ends it).
  FormattedText(const char* format, va_list args);
  // Both buffers are wiped: a command may carry a password.
  ~FormattedText();
  FormattedText(const FormattedText&) = delete;
  FormattedText& operator=(const FormattedText&) = delete;

  // False when the format could not be applied; the text is then empty.
  bool ok() const { return size_ >= 0; }
  const char* data() const { return big_.empty() ? small_ : big_.data(); }
  std::size_t size() const { return size_ < 0 ? 0 : static_cast<std::size_t>(size_); }

 private:
  char small_[kFormatStackBytes];
  std::string big_;
  int size_ = -1;
};
