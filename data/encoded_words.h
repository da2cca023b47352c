// Header texts for display. Servers hand on the bytes that posters wrote:
// MIME encoded words ("=?ISO-8859-1?Q?J=F6rg?="), raw UTF-8 or raw 8-bit
// text of some older charset. The windows take UTF-8, so every text shown
// goes through here; the files keep the server's bytes.
#pragma once
#include <string>
#include <string_view>

// `raw` with its encoded words (B and Q, any charset the system knows)
// decoded and the blanks between two adjacent encoded words dropped. Text
// outside them is taken as UTF-8 when it is valid UTF-8, else as
// Windows-1252. A word that does not decode (bad base64 or hex, unknown
// encoding) stays as it was; control characters a word carries become
// blanks, so the result stays one line.
std::string DecodeHeaderText(std::string_view raw);
// Whether DecodeHeaderText(raw) is `raw` itself: no encoded word can start
// in it and it holds no 8-bit byte.
bool IsPlainHeaderText(std::string_view raw);
// Appends DecodeHeaderText(raw) to `out`; a plain text is appended as it
// is, without a decoded copy in between.
void AppendHeaderText(std::string& out, std::string_view raw);

// `bytes` in `charset` as UTF-8. Without a charset, or with one the system
// does not know, valid UTF-8 is kept and anything else read as Windows-1252.
std::string TextAsUtf8(std::string_view bytes, std::string_view charset = {});
