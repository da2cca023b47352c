#include "nntp/copy_tail.h"

#include <cstring>

namespace nntp {

void CopyTail(const char* text, char* dest, std::size_t destSize, int position) {
  if (!dest || destSize == 0) return;
  // Measure before writing anything: dest may be the text itself.
  std::size_t length = text ? std::strlen(text) : 0;
  std::size_t start = position < 0 ? 0 : static_cast<std::size_t>(position);
  std::size_t n = start < length ? length - start : 0;
  if (n > destSize - 1) n = destSize - 1;
  if (n) std::memmove(dest, text + start, n);
  dest[n] = '\0';
}

}  // namespace nntp
