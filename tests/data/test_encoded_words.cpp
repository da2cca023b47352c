// Header texts as a reader sees them: encoded words decoded, raw 8-bit text
// taken as UTF-8 or Windows-1252.
#include "data/encoded_words.h"

#include <gtest/gtest.h>

// Runs header texts through the decoder and its two helpers, and compares the UTF-8 that comes
// out. DecodeHeaderText handles whole headers, TextAsUtf8 converts bytes of a named or unknown
// charset, and IsPlainHeaderText tells whether there is anything to decode. Expected strings are
// split after some hex escapes, as in "\xA4" "fer", because the escape would otherwise take the
// following f or e as another digit.
TEST(EncodedWords, DecodeAsReadersShowThem) {
  // A malformed word comes out exactly as it went in. Adjacent words of one charset have to be
  // joined as bytes before conversion: C3 from the first and BC from the second make one letter,
  // and neither is valid alone. A CR and an LF become one blank each, so =0D=0A gives two.
  const struct {
    const char* what;
    const char* raw;
    const char* shown;  // UTF-8
  } cases[] = {
      {"Q in ISO-8859-1, underscores are blanks", "=?ISO-8859-1?Q?J=F6rg_Sch=E4fer?=",
       "J\xC3\xB6rg Sch\xC3\xA4" "fer"},
      {"B in UTF-8", "=?UTF-8?B?R3LDvMOfZQ==?=", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"encoding letter and charset in lower case", "=?iso-8859-15?q?=A4uro?=", "\xE2\x82\xAC" "uro"},
      {"the blank between adjacent words goes",
       "=?ISO-8859-1?Q?J=F6rg?= =?ISO-8859-1?Q?_Sch=E4fer?=", "J\xC3\xB6rg Sch\xC3\xA4" "fer"},
      {"a character split over two words of one charset", "=?UTF-8?Q?=C3?=  =?UTF-8?Q?=BC?=",
       "\xC3\xBC"},
      {"plain text around words keeps its blanks", "Re: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?= aus Berlin",
       "Re: Gr\xC3\xBC\xC3\x9F" "e aus Berlin"},
      {"a name with its address", "=?ISO-8859-1?Q?J=F6rg?= <joerg@example.de>",
       "J\xC3\xB6rg <joerg@example.de>"},
      {"a language tag does not hide the charset", "=?UTF-8*de?Q?=C3=A4?=", "\xC3\xA4"},
      {"bad hex leaves the word as it is", "=?ISO-8859-1?Q?J=G6rg?=", "=?ISO-8859-1?Q?J=G6rg?="},
      {"an unknown encoding stays", "=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
      {"an unclosed word stays", "=?UTF-8?Q?abc", "=?UTF-8?Q?abc"},
      {"bad base64 stays", "=?UTF-8?B?@@@@?=", "=?UTF-8?B?@@@@?="},
      {"a line break inside a word becomes a blank", "=?UTF-8?Q?one=0D=0Atwo?=", "one  two"},
      {"raw UTF-8 is kept", "Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"raw 8-bit text is Windows-1252", "J\xF6rg \x80", "J\xC3\xB6rg \xE2\x82\xAC"},
      {"plain ASCII is untouched", "Hello =? world", "Hello =? world"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeHeaderText(c.raw), c.shown) << c.what;
}

TEST(EncodedWords, TextInACharsetOrTheFallback) {
  // Byte A4 is the euro sign in ISO-8859-15 but the currency sign in ISO-8859-1, so the result
  // shows which charset was applied.
  EXPECT_EQ(TextAsUtf8("\xA4", "ISO-8859-15"), "\xE2\x82\xAC");
  EXPECT_EQ(TextAsUtf8("\xA4", "ISO-8859-1"), "\xC2\xA4");
  EXPECT_EQ(TextAsUtf8("\xC3\xA4"), "\xC3\xA4");
  // E4 alone is not valid UTF-8 and the name is unknown, so the byte is taken as Windows-1252.
  EXPECT_EQ(TextAsUtf8("\xE4", "no-such-charset"), "\xC3\xA4");
  // A name that is no charset token never reaches the converter.
  EXPECT_EQ(TextAsUtf8("\xE4", "UTF-8//IGNORE"), "\xC3\xA4");
}

TEST(EncodedWords, PlainTextIsToldFromTextToDecode) {
  // Long texts are looked at eight bytes at a time: what would need decoding
  // is found wherever it stands, across those eight-byte steps too.
  const struct {
    // Positions matter here. In "1234567=?UTF-8" the equals sign is byte 8 and the question mark
    // byte 9, so a check that looks at each step by itself would miss the pair.
    const char* what;
    const char* raw;
    bool plain;
  } cases[] = {
      {"plain ASCII longer than a step", "Big thread 1234 of the week", true},
      {"an equals sign without a question mark", "a=b and c = d, all of them", true},
      {"an equals sign at the very end", "sixteen bytes ok=", true},
      {"an encoded word after the first step", "Re: hello =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=", false},
      {"'=' ending one step and '?' starting the next", "1234567=?UTF-8?Q?x?=", false},
      {"an 8-bit byte in the second step", "12345678\xE4rger", false},
      {"an 8-bit byte in the bytes after the last step", "123456789abcdef\xE4", false},
      {"an 8-bit byte in a short text", "\xE4rger", false},
      {"an empty text", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsPlainHeaderText(c.raw), c.plain);
    if (c.plain) {
      // The two functions have to agree: text reported as plain must pass through the decoder
      // unchanged.
      EXPECT_EQ(DecodeHeaderText(c.raw), c.raw);
    }
  }
}
