// The attachment encoder: line shapes and counts at the edges of a line and
// of the size limit, the begin and end lines, and a round trip through
// Debian's uudecode.
#include "compose/outgoing_files.h"
#include "compose/uuencode.h"
#include "compose_temp_dir.h"
#include "support/program_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

struct SizeCase {
  std::size_t bytes;
  long lines;           // encoded lines, "`" included
  AttachEncoding result;
  std::string lastDataLineStart;  // the length character of the last data line
};

TEST(Uuencode, LineCountsAndShapesAtTheEdges) {
  const SizeCase cases[] = {
      {0, 1, AttachEncoding::Encoded, ""},
      {45, 2, AttachEncoding::Encoded, "M"},
      {46, 3, AttachEncoding::Encoded, "!"},
      {674460, 14989, AttachEncoding::Encoded, "M"},
      {674461, 14990, AttachEncoding::TooLarge, "!"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    ComposeTempDir dir;
    dir.writeBytes("data.bin", RandomBytes(c.bytes, 7));
    long lines = -1;
    EXPECT_EQ(EncodeAttachment(dir.file("data.bin").c_str(), "uu.tmp", &lines), c.result);
    EXPECT_EQ(lines, c.lines);
    const std::vector<std::string> text = LinesOf(twtest::ReadTextFile("uu.tmp"));
    ASSERT_EQ(text.size(), static_cast<std::size_t>(c.lines) + 2);
    EXPECT_EQ(text.front(), "begin 755 data.bin \r");
    EXPECT_EQ(text[text.size() - 2], "`\r");
    EXPECT_EQ(text.back(), "end\r");
    if (c.bytes == 0) continue;
    for (std::size_t i = 1; i + 3 < text.size(); ++i) {
      ASSERT_EQ(text[i].size(), 62u) << "line " << i;
    }
    EXPECT_EQ(text[1].size(), c.bytes >= 45 ? 62u : 6u);
    const std::string& last = text[text.size() - 3];
    EXPECT_EQ(last.substr(0, 1), c.lastDataLineStart);
    if (c.bytes % 45 == 1) { EXPECT_EQ(last.size(), 6u) << "one byte takes one group of four"; }
  }
}

TEST(Uuencode, BeginLineNamesTheFileWithoutItsDirectory) {
  ComposeTempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  dir.writeBytes("sub/pic.gif", "GIF89a");
  EXPECT_EQ(EncodeAttachment(dir.file("sub/pic.gif").c_str()), AttachEncoding::Encoded);
  EXPECT_EQ(LinesOf(twtest::ReadTextFile("uu.tmp")).front(), "begin 755 pic.gif \r");
  EXPECT_EQ(EncodeAttachment(dir.file("missing.gif").c_str()), AttachEncoding::Unreadable);
}

// Runs uudecode in `dir` on `input`; the decoded file is named by the begin line.
int RunUudecode(const std::string& dir, const std::string& input) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execl("/usr/bin/uudecode", "uudecode", input.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Uuencode, DebiansUudecodeGivesTheBytesBack) {
  if (::access("/usr/bin/uudecode", X_OK) != 0) GTEST_SKIP() << "sharutils is not installed";
  // 45 * 3 + 14 bytes: the last data line carries 14 bytes and starts with ".".
  for (std::size_t size : {std::size_t{1}, std::size_t{149}, std::size_t{4096}}) {
    SCOPED_TRACE(size);
    ComposeTempDir dir;
    const std::string original = RandomBytes(size, static_cast<unsigned>(size));
    dir.writeBytes("orig.bin", original);
    ASSERT_EQ(EncodeAttachment(dir.file("orig.bin").c_str()), AttachEncoding::Encoded);
    std::string text = twtest::ReadTextFile("uu.tmp");
    // The way a reader gets it: stuffed for the server, unstuffed on arrival,
    // lines ending in a bare line feed.
    std::string received;
    for (const std::string& line : LinesOf(DotStuffed(text))) {
      std::string l = line.substr(0, line.size() - 1);
      if (l.rfind("..", 0) == 0) l.erase(0, 1);
      received += l + "\n";
    }
    if (size == 149) { EXPECT_NE(DotStuffed(text).find("\n..") , std::string::npos) << "sent stuffed"; }
    std::filesystem::rename(dir.file("orig.bin"), dir.file("kept.bin"));
    dir.writeBytes("in.uue", received);
    ASSERT_EQ(RunUudecode(dir.path(), "in.uue"), 0);
    EXPECT_EQ(dir.bytes("orig.bin"), original);
  }
}

}  // namespace
