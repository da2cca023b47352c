#include "nntp/copy_tail.h"

#include <cstring>

namespace nntp {

void CopyTail(const char* text, char* dest, std::size_t destSize, int position) {
  if (!dest || destSize == 0) return;
  dest[0] = '\0';
  if (!text) return;
  std::size_t length = std::strlen(text);
  std::size_t start = position < 0 ? 0 : static_cast<std::size_t>(position);
  if (start >= length) return;
  std::size_t n = length - start;
  if (n > destSize - 1) n = destSize - 1;
  std::memcpy(dest, text + start, n);
  dest[n] = '\0';
}

}  // namespace nntp
