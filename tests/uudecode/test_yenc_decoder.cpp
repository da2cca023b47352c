// The yEnc decoder against files of the tests' own yEnc encoder: every byte
// value, parts joined in order, lines longer than the read buffer, and the
// sizes and CRCs of "=yend" checked.
#include "decoder_fixture.h"

#include "support/yenc_encoder.h"
#include "uudecode/crc32.h"
#include "uudecode/yenc_decoder.h"

#include <cstdint>
#include <string>
#include <vector>

using decodetest::StringSink;
using decodetest::WriteWorkFile;

namespace {

// One run of the decoder: the bytes that reached the sink beside the decoder's own account of
// them, so a test can hold one against the other.
struct Decoded {
  std::string bytes;
  YdecodeResult result;
};

// The text goes through a work file and TextFile, so line reading is exercised too. No begin line
// is passed, unlike in DecodeCollectedFile, so YdecodeFile has to find "=ybegin" in the text
// itself.
Decoded Decode(const DataTempDir& dir, const std::string& text) {
  const std::string path = WriteWorkFile(dir, text);
  TextFile in(path.c_str(), TextFile::Read);
  StringSink sink;
  Decoded d;
  d.result = YdecodeFile(in, sink);
  d.bytes = sink.bytes;
  return d;
}

// Every byte value, several times over, then a tail of pseudo-random bytes.
std::string TestBytes(std::size_t size) {
  std::string out(size, '\0');
  std::uint32_t x = 7u;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    // The first 2048 bytes are eight rounds of 0 to 255. Later ones take the top byte of x,
    // because the low bits of such a generator repeat in short cycles; the fixed seed gives the
    // same bytes in every run.
    out[i] = static_cast<char>(i < 2048 ? i % 256 : x >> 24);
  }
  return out;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& p : parts) all += p;
  return all;
}

// The first occurrence of `from` in `text` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // An absent `from` leaves the text as it was. The cases built with this expect `intact` to be
  // false, so a replacement that missed would fail them rather than pass unnoticed.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(Crc32, MatchesTheStandardCheckValueAndABitwiseReference) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32Update(0, reinterpret_cast<const unsigned char*>(check.data()), check.size()),
            0xCBF43926u);
  const std::string bytes = TestBytes(3000);
  // The lengths lie around the eight-byte step of Crc32Update: 0, 1 and 7 use only the byte loop,
  // 8 is exactly one step, 9 and 17 leave one byte over, and 3000 is 375 steps.
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 17u, 3000u}) {
    SCOPED_TRACE(n);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t whole = Crc32Update(0, p, n);
    EXPECT_EQ(whole, twtest::ReferenceCrc32(bytes.substr(0, n)));
    // A sum carried on over two calls must equal the sum in one call. For n = 17 the split is 5
    // and 12 bytes, so the second call starts its eight-byte step at an offset of 5; for n = 1 the
    // first call gets no bytes.
    EXPECT_EQ(Crc32Update(Crc32Update(0, p, n / 3), p + n / 3, n - n / 3), whole);
  }
}

TEST(YdecodeFile, DecodesSingleAndMultiPartFiles) {
  DataTempDir dir;
  const std::string big = TestBytes(674460);
  const std::string small = TestBytes(2048);
  // The single byte 0xD6 is a special case of yEnc: 214 + 42 is 256, which wraps to NUL, and NUL
  // may not appear in the data, so it has to travel as an escape pair. The long-line case gives no
  // CRC, which leaves its size as the only check.
  const struct {
    const char* what;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"an empty file", twtest::YencSinglePart("empty.bin", ""), ""},
      {"one byte", twtest::YencSinglePart("one.bin", "\xD6"), "\xD6"},
      {"every byte value, single part", twtest::YencSinglePart("all.bin", small), small},
      {"three parts in order, article text around them",
       "Here it comes.\r\n" + Joined(twtest::YencMultiPart("big.bin", big, 3)) + "-- \r\nDave\r\n", big},
      {"lines longer than the read buffer: escapes across its edge",
       "=ybegin line=1500 size=2048 name=long.bin\r\n" + twtest::YencDataLines(small, 1500) +
           "=yend size=2048\r\n",
       small},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = Decode(dir, c.text);
    EXPECT_TRUE(d.result.complete);
    EXPECT_TRUE(d.result.intact);
    EXPECT_EQ(d.result.bytes, static_cast<long long>(c.bytes.size()));
    // Compared inside EXPECT_TRUE so that a failure does not print up to 674460 raw bytes.
    EXPECT_TRUE(d.bytes == c.bytes);
  }
}

TEST(YdecodeFile, ReportsWhatDisagreesWithItsTrailers) {
  DataTempDir dir;
  const std::string bytes = TestBytes(30000);
  const std::vector<std::string> parts = twtest::YencMultiPart("x.bin", bytes, 3);
  const std::string good = Joined(parts);
  const std::string part2Crc = parts[1].substr(parts[1].find("pcrc32=") + 7, 8);
  // The blank in front keeps the search from stopping inside "pcrc32=". Both search strings are 7
  // characters long, and the 8 after them are the hex digits.
  const std::string fileCrc = parts[2].substr(parts[2].find(" crc32=") + 7, 8);
  const struct {
    const char* what;
    std::string text;
    bool complete;
    bool intact;
    // The part whose own CRC failed, or 0 when no single part is to blame, as when only the values
    // for the whole file disagree.
    long long badPart;
  } cases[] = {
      {"a wrong part CRC names its part",
       parts[0] + Replaced(parts[1], "pcrc32=" + part2Crc, "pcrc32=deadbeef") + parts[2], true, false,
       2},
      {"a wrong file CRC", Replaced(good, " crc32=" + fileCrc, " crc32=deadbeef"), true, false, 0},
      {"a part missing: the last part ends, the file's size and CRC disagree", parts[0] + parts[2], true,
       false, 0},
      {"a changed data byte", Replaced(good, "\r\n", "\r\n!"), true, false, 1},
      {"the input ends before the last part", parts[0] + parts[1], false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = Decode(dir, c.text);
    EXPECT_EQ(d.result.complete, c.complete);
    EXPECT_EQ(d.result.intact, c.intact);
    EXPECT_EQ(d.result.badPart, c.badPart);
  }
}

TEST(YencHeaderLines, FieldsAndTheLastPart) {
  YencHeader h;
  ParseYencBegin("=ybegin part=3 total=3 line=128 size=30000 name=My File.bin\r\n", h);
  EXPECT_EQ(h.part, 3);
  EXPECT_EQ(h.total, 3);
  EXPECT_EQ(h.size, 30000);
  EXPECT_TRUE(IsLastYencPart(h));
  char name[256];
  YencFileName("=ybegin part=3 total=3 line=128 size=30000 name=My File.bin\r\n", name, sizeof name);
  EXPECT_STREQ(name, "My File.bin");
  // yEnc 1.1 parts carry no total: the part that ends at the size is last.
  ParseYencBegin("=ybegin part=2 line=128 size=300 name=a\r\n", h);
  // Parts count bytes from 1 with both ends included, so 151 to 300 is the second half of a
  // 300-byte file. `h` is reused and held total=3 before the begin line above was parsed.
  ParseYencPart("=ypart begin=151 end=300\r\n", h);
  EXPECT_TRUE(IsLastYencPart(h));
  // Only the range changes: 150 falls short of size=300, so the same part=2 is no longer the last.
  ParseYencPart("=ypart begin=1 end=150\r\n", h);
  EXPECT_FALSE(IsLastYencPart(h));
}
