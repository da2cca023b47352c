// Undoing the MIME transfer encodings: base64 and quoted-printable (as used
// in article bodies) and the Q form of header words.
#pragma once
#include <string>
#include <string_view>

// Appends the bytes that base64 `text` stands for. Line ends, blanks and
// padding are skipped; false when it holds any other byte outside the
// alphabet (what was decoded before it is kept).
bool AppendBase64Decoded(std::string_view text, std::string& out);

// Appends one quoted-printable line without its line end: "=XY" becomes the
// byte XY, an "=" at the end (after trailing blanks) is a soft line break.
// Returns true when the line ended in a soft break, so no line end follows.
// An "=" not followed by two hex digits stays as it is.
bool AppendQuotedPrintableLine(std::string_view line, std::string& out);

// The Q encoding of a header word: "_" is a blank, "=XY" the byte XY. False
// when an "=" is not followed by two hex digits.
bool AppendQEncodedWord(std::string_view text, std::string& out);
