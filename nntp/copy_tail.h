// Copying the end of a text from a character position on.
#pragma once
#include <cstddef>

namespace nntp {

// Copies text[position..] into dest (at most destSize - 1 characters) and
// terminates it. A position at or past the end gives an empty text; a
// negative position counts from the start. text and dest may overlap.
void CopyTail(const char* text, char* dest, std::size_t destSize, int position);

}  // namespace nntp
