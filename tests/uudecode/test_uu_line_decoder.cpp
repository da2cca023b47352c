// The line decoder: the lines of the format, the lines among the data that
// are not encoded data, and whole files encoded by GNU sharutils' uuencode,
// decoded to the bytes its uudecode makes of them.
#include "decoder_fixture.h"

#include "compose/uuencode.h"
#include "support/run_program.h"
#include "uudecode/uu_line_decoder.h"

#include <cstdint>
#include <string>

using decodetest::ServerLines;
using decodetest::StringSink;
using decodetest::WriteWorkFile;

namespace {

struct Decoded {
  std::string bytes;
  UudecodeResult result;
};

// Decodes `lines` ("\n" becoming CR LF, as from the server).
Decoded Decode(const DataTempDir& dir, const std::string& lines) {
  const std::string path = WriteWorkFile(dir, ServerLines(lines));
  TextFile in(path.c_str(), TextFile::Read);
  StringSink sink;
  Decoded d;
  d.result = UudecodeFile(in, sink);
  d.bytes = sink.bytes;
  return d;
}

// 45 bytes "x" and 3 bytes "Cat", as uuencode writes them.
const std::string kLine45 = "M>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX>'AX\n";
const std::string kBytes45(45, 'x');
const std::string kCat = "#0V%T\n";

struct Case {
  const char* what;
  std::string lines;
  std::string bytes;
  bool complete;
  int skipped;
};

void Check(const DataTempDir& dir, const Case& c) {
  SCOPED_TRACE(c.what);
  const Decoded d = Decode(dir, c.lines);
  EXPECT_EQ(d.bytes, c.bytes);
  EXPECT_EQ(d.result.complete, c.complete);
  EXPECT_EQ(d.result.skippedLines, c.skipped);
  EXPECT_EQ(d.result.bytes, static_cast<long long>(c.bytes.size()));
}

}  // namespace

TEST(UudecodeFile, LinesOfTheFormat) {
  DataTempDir dir;
  const Case cases[] = {
      {"a full line gives 45 bytes; \"`\" ends the data, \"end\" is never read",
       kLine45 + "`\nend\nM\n", kBytes45, true, 0},
      {"length \"#\" and four characters give exactly 3 bytes", kCat + "`\n", "Cat", true, 0},
      {"the blank stands for 0 like the grave accent, and ends the data too",
       "#    \n#````\n \n", std::string(6, '\0'), true, 0},
      {"\"%\" needs 8 characters: 2 missing from the last line count as blanks",
       "%2&5L;#\n`\n", "Hell0", true, 0},
      {"empty lines give nothing", kCat + "\n\n" + kCat + "`\n", "CatCat", true, 0},
      {"input ending before the zero-length line keeps every byte", kCat + kCat, "CatCat", false, 0},
      {"a check character after the data is allowed", "#0V%TX\n`\n", "Cat", true, 0},
      {"stripped trailing blanks of the last line and of the zero-length line",
       "%2&5L;#\n\nend\n", "Hell0", false, 0},
  };
  for (const Case& c : cases) Check(dir, c);
}

// Text among the data (after part 1 of a file in several parts, say) would
// be decoded into the middle of the file by its first character.
TEST(UudecodeFile, TextAmongTheDataIsSkippedAndCounted) {
  DataTempDir dir;
  const Case cases[] = {
      {"a signature after the data of part 1", kCat + "-- \nDave\n" + kCat + "`\n", "CatCat", true, 2},
      {"a line of capitals and digits only", kCat + "CUT HERE - PART 2 OF 3\n" + kCat + "`\n", "CatCat",
       true, 1},
      {"a line beginning with a blank is not the zero-length line",
       kCat + " INDENTED TEXT\n" + kCat + "`\n", "CatCat", true, 1},
      {"a line longer than the buffer arrives as two pieces, neither of them data",
       kCat + std::string(100, 'A') + "\n" + kCat + "`\n", "CatCat", true, 2},
      {"a text line exactly as long as a full data line",
       kCat + "More of these files on the server next week, in ten parts!!!!\n" + kCat + "`\n", "CatCat",
       true, 1},
      {"a short line followed by more data was text", kCat + "%2&5L;#\n" + kCat + "`\n", "CatCat", true,
       1},
  };
  for (const Case& c : cases) Check(dir, c);
}

// Round trips: the bytes, uuencode's text of them, our decoding and
// uudecode's decoding of the same text.
TEST(UudecodeFile, DecodesWhatSharutilsEncodesAsSharutilsDecodesIt) {
  DataTempDir dir;
  for (const std::size_t size : {0u, 1u, 44u, 45u, 46u, 674460u}) {
    SCOPED_TRACE(size);
    std::string original(size, '\0');
    std::uint32_t x = 12345u + static_cast<std::uint32_t>(size);
    for (char& b : original) {
      x = x * 1103515245u + 12345u;
      b = static_cast<char>(x >> 24);
    }
    twtest::WriteBinaryFile(dir.file("original"), original);
    ASSERT_EQ(twtest::RunProgram({"uuencode", dir.file("original"), "data.bin"}, "",
                                 dir.file("encoded")),
              0)
        << "uuencode of GNU sharutils is needed (scripts/install-deps installs it)";
    ASSERT_EQ(twtest::RunProgram({"uudecode", "-o", dir.file("theirs"), dir.file("encoded")}, "", ""),
              0);
    std::string encoded = twtest::ReadBinaryFile(dir.file("encoded"));
    ASSERT_EQ(encoded.rfind("begin ", 0), 0u);
    encoded.erase(0, encoded.find('\n') + 1);
    const Decoded ours = Decode(dir, encoded);
    EXPECT_TRUE(ours.result.complete);
    EXPECT_EQ(ours.result.skippedLines, 0);
    EXPECT_EQ(ours.bytes, original);
    EXPECT_EQ(ours.bytes, twtest::ReadBinaryFile(dir.file("theirs")));
    // And the lines of the program's own encoder (attachments).
    {
      BinaryFile source(dir.file("original").c_str(), BinaryFile::Read);
      TextFile lines(dir.file("attached").c_str(), TextFile::Write);
      long count = 0;
      UuencodeFile(source, lines, count);
    }
    TextFile in(dir.file("attached").c_str(), TextFile::Read);
    StringSink sink;
    const UudecodeResult r = UudecodeFile(in, sink);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.skippedLines, 0);
    EXPECT_EQ(sink.bytes, original);
  }
}
