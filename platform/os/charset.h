// Text in the character sets articles are written in, turned into UTF-8 for
// display (the windows take UTF-8).
#pragma once
#include <string>
#include <string_view>

// Appends `bytes`, written in `charset` (a MIME charset name such as
// "ISO-8859-15" or "windows-1252", any case), to `out` as UTF-8. A byte
// sequence the charset does not define becomes U+FFFD. False, with `out`
// unchanged, when the system knows no such charset.
bool AppendAsUtf8(std::string_view charset, std::string_view bytes, std::string& out);

// Whether `bytes` are well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view bytes);
