// Text-mode and binary files: the bytes on disk, the lines read back, and the
// rewrite that either replaces a file whole or leaves it untouched.
#include "platform/os/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh directory for one test, removed with its contents when the object goes out of scope.
// Tests declare it before their file objects, so those are destroyed, and with them closed, before
// the directory is deleted.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and pattern holds
    // the real name afterwards. If it fails, path_ stays empty and the destructor deletes nothing.
    std::string pattern = (fs::temp_directory_path() / "tw-textfile-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // With an empty path_ the result would be "/name" in the root directory, so check path() first
  // where creation may have failed.
  std::string file(const char* name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Binary mode shows the stored CR and LF bytes untouched. A file that cannot be opened yields an
// empty string, the same as an empty file.
std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& name, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, so the file can be
  // read back at once. Inserting a std::string writes its full length, NULs included.
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// Collects what successive gets calls return. bufSize counts the terminating NUL, so a size of 5
// gives pieces of at most 4 characters.
std::vector<std::string> ReadPieces(const std::string& name, int bufSize) {
  std::vector<std::string> pieces;
  TextFile in(name.c_str(), TextFile::Read);
  std::vector<char> buf(static_cast<std::size_t>(bufSize));
  // The guard stops a reader that never reports the end; the eof check below then tells a normal
  // finish from a loop cut short or a failed read.
  for (int guard = 0; guard < 100 && in.gets(buf.data(), bufSize); ++guard)
    pieces.emplace_back(buf.data());
  EXPECT_TRUE(in.eof());
  return pieces;
}

unsigned Permissions(const std::string& name) {
  struct stat st {};
  // The mask drops the file type bits. 0 stands for a file that could not be examined, which none
  // of the expected values equals.
  return ::stat(name.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The internal read and write buffers hold this many bytes; a CR placed at
// its last position tests the translation across two reads.
constexpr std::size_t kBufferEdge = 8191;
// Followed by "\r\n" on disk, these 8191 bytes at offsets 0 to 8190 put the CR at offset 8191 and
// the LF at 8192, so a block of 8192 bytes ends between the two.
const std::string kFill(kBufferEdge, 'x');

// One case of the translation: writing puts a CR before each LF, reading takes exactly one CR away
// before an LF. A CR of the program's own therefore survives: "\r\n" is stored as "\r\r\n" and
// comes back as "\r\n".
struct RoundTrip {
  const char* name;
  std::string written;  // what the program writes
  std::string disk;     // the bytes that must be stored
  // With 5, "abcdefghij\n" comes back as "abcd", "efgh", "ij\n". For "abcd\n" the four letters
  // already fill the buffer, so the line end arrives alone as "\n".
  int bufSize;          // the reader's buffer
  std::vector<std::string> pieces;  // what it reads back
};

// kFill must stay defined above this table: both are built at run time, in the order they appear
// in this file.
const RoundTrip kRoundTrips[] = {
    {"plain line", "hello world\n", "hello world\r\n", 1000, {"hello world\n"}},
    {"line carrying its own CR LF", "200 ready\r\n", "200 ready\r\r\n", 1000, {"200 ready\r\n"}},
    {"lone CR inside a line", "a\rb\n", "a\rb\r\n", 1000, {"a\rb\n"}},
    {"several lines", "one\ntwo\n\nthree\n", "one\r\ntwo\r\n\r\nthree\r\n", 1000,
     {"one\n", "two\n", "\n", "three\n"}},
    {"line longer than the buffer", "abcdefghij\n", "abcdefghij\r\n", 5,
     {"abcd", "efgh", "ij\n"}},
    {"line end just past a full piece", "abcd\n", "abcd\r\n", 5, {"abcd", "\n"}},
    {"no final line end", "first\nlast", "first\r\nlast", 1000, {"first\n", "last"}},
    {"CR LF split by the read buffer", kFill + "\nnext\n", kFill + "\r\nnext\r\n", 10000,
     {kFill + "\n", "next\n"}},
    {"lone CR at the read buffer's end", kFill + "\ry\n", kFill + "\ry\r\n", 10000,
     {kFill + "\ry\n"}},
    {"CR as the file's last byte", kFill + "\r", kFill + "\r", 10000, {kFill + "\r"}},
    {"line longer than two write buffers", std::string(20000, 'z') + "\nend\n",
     std::string(20000, 'z') + "\r\nend\r\n", 30000, {std::string(20000, 'z') + "\n", "end\n"}},
    {"own CR LF split by the read buffer", std::string(kBufferEdge - 1, 'x') + "\r\n",
     std::string(kBufferEdge - 1, 'x') + "\r\r\n", 10000,
     {std::string(kBufferEdge - 1, 'x') + "\r\n"}},
};

}  // namespace

TEST(TextFile, RoundTripsThroughTextMode) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    // The same name serves all cases, so opening for Write must also empty the file; otherwise the
    // tail of a longer earlier case would show up in a shorter one.
    std::string name = dir.file("round.txt");
    {
      TextFile out(name.c_str(), TextFile::Write);
      ASSERT_TRUE(out.isOpen());
      EXPECT_TRUE(out.puts(c.written.c_str()));
      EXPECT_TRUE(out.close());
    }
    // The raw bytes are compared before reading back, because a writer and a reader that were
    // wrong in matching ways would still round-trip.
    EXPECT_EQ(ReadBytes(name), c.disk);
    EXPECT_EQ(ReadPieces(name, c.bufSize), c.pieces);
  }
}

// Files the program did not write: the lines must come out whole, one per
// line end, whatever bytes they hold.
TEST(TextFile, ReadsDamagedBytesLineByLine) {
  using namespace std::string_literals;
  // Cases holding a NUL need the s suffix on disk: built from a plain literal, the string would
  // end at the first NUL.
  struct Case {
    const char* name;
    std::string disk;
    std::vector<std::string> pieces;
  };
  // NULs are dropped. A lone CR ends a line only in a file without LF line ends; where LF ends the
  // lines it stays as data. In the straddling case "a\rb" and 8188 letters make 8191 bytes, which
  // puts the CR at offset 8191 and its LF at 8192.
  const Case cases[] = {
      {"NUL inside a line", "127.0.0.1:1199\0x\r\nme@example.org\r\n"s,
       {"127.0.0.1:1199x\n", "me@example.org\n"}},
      {"line of NULs only", "a\r\n\0\0\r\nb\r\n"s, {"a\n", "\n", "b\n"}},
      {"lines ending in CR alone", "alt.a\r120\r.\r.\r"s, {"alt.a\n", "120\n", ".\n", ".\n"}},
      {"CR-only file without a final line end", "one\rtwo"s, {"one\n", "two"}},
      {"CR-only file with an empty line", "a\r\rb\r"s, {"a\n", "\n", "b\n"}},
      {"CR-only file longer than a read block", "a\r" + std::string(9000, 'q') + "\rz\r",
       {"a\n", std::string(9000, 'q') + "\n", "z\n"}},
      {"lone CR in a file with LF line ends stays", "a\rb\r\n"s, {"a\rb\n"}},
      // The CR LF of a long first line split by the first read block.
      {"lone CR in a first line whose CR LF straddles the first block",
       "a\rb" + std::string(8188, 'q') + "\r\nnext\r\n",
       {"a\rb" + std::string(8188, 'q') + "\n", "next\n"}},
      {"lone CR in a first line longer than the first block",
       "a\rb" + std::string(9000, 'q') + "\r\nnext\r\n",
       {"a\rb" + std::string(9000, 'q') + "\n", "next\n"}},
  };
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = dir.file("damaged.txt");
    WriteBytes(name, c.disk);
    // The buffer is larger than the longest line here, about 9000 characters, so one piece is one
    // whole line.
    EXPECT_EQ(ReadPieces(name, 10000), c.pieces);
  }
}

TEST(TextFile, PrintfAndWriteTranslateLikePuts) {
  TempDir dir;
  std::string name = dir.file("fmt.txt");
  {
    TextFile out(name.c_str(), TextFile::Write);
    // printf counts characters before translation: "group 42\n" is 9, although 10 bytes reach the
    // disk.
    EXPECT_EQ(out.printf("%s %d\n", "group", 42), 9);
    EXPECT_TRUE(out.write("a\nb\n", 4));
    std::string big(3000, 'y');
    EXPECT_EQ(out.printf("%s\n", big.c_str()), 3001);
  }
  // No close was called; leaving the block destroys the writer, which must store what it still
  // buffers.
  EXPECT_EQ(ReadBytes(name), "group 42\r\na\r\nb\r\n" + std::string(3000, 'y') + "\r\n");

  // Long texts, many lines and one long run without a line end, between
  // short writes: every line end translated, everything in order.
  std::string lines, stored;
  // The 20000 lines make 228890 characters to write and 248890 bytes on disk, far beyond one
  // buffer.
  for (int k = 0; k < 20000; ++k) {
    lines += "line " + std::to_string(k) + "\r\n";
    stored += "line " + std::to_string(k) + "\r\r\n";
  }
  const std::string run(100000, 'z');
  {
    TextFile out(name.c_str(), TextFile::Write);
    // The short texts around the long ones show that buffered data goes out before a large write
    // that follows it.
    EXPECT_TRUE(out.puts("first\n"));
    EXPECT_TRUE(out.write(lines.data(), lines.size()));
    EXPECT_TRUE(out.puts("middle\n"));
    EXPECT_TRUE(out.write(run.data(), run.size()));
    EXPECT_TRUE(out.puts("\nlast\n"));
  }
  EXPECT_EQ(ReadBytes(name), "first\r\n" + stored + "middle\r\n" + run + "\r\nlast\r\n");
}

TEST(TextFile, AppendKeepsWhatWasThere) {
  TempDir dir;
  std::string name = dir.file("post.txt");
  { TextFile(name.c_str(), TextFile::Write).puts("one\n"); }
  { TextFile(name.c_str(), TextFile::Append).puts("two\n"); }
  EXPECT_EQ(ReadBytes(name), "one\r\ntwo\r\n");
}

TEST(TextFile, MissingFileAndWrongDirectionFail) {
  TempDir dir;
  TextFile missing(dir.file("absent.txt").c_str(), TextFile::Read);
  EXPECT_FALSE(missing.isOpen());
  // The junk shows that a failing gets also empties the caller's buffer, so old contents cannot
  // pass for a line.
  char buf[16] = "junk";
  EXPECT_FALSE(missing.gets(buf, sizeof buf));
  EXPECT_STREQ(buf, "");

  std::string name = dir.file("w.txt");
  // Opening for Write creates the file, so the reader opened on the same name below has one to
  // open and puts is refused for its direction.
  TextFile out(name.c_str(), TextFile::Write);
  EXPECT_FALSE(out.gets(buf, sizeof buf));
  TextFile in(name.c_str(), TextFile::Read);
  EXPECT_FALSE(in.puts("x\n"));
  EXPECT_TRUE(in.failed());
}

TEST(TextFile, CloseReportsDataThatCouldNotBeWritten) {
  // This device opens normally but refuses writes as if the disk were full.
  TextFile full("/dev/full", TextFile::Write);
  if (!full.isOpen()) GTEST_SKIP() << "no /dev/full here";
  // The result is ignored on purpose: so short a line may only reach the buffer, and the error
  // then shows at close.
  full.puts("this line cannot be stored\n");
  EXPECT_FALSE(full.close());
  TextFile fullAgain("/dev/full", TextFile::Write);
  // These become 100000 bytes after translation, too many to wait in the buffer, so write itself
  // must report the failure.
  const std::string lines(50000, '\n');
  EXPECT_FALSE(fullAgain.write(lines.data(), lines.size()));
}

TEST(TextFile, MovedFileReadsOnWhereItStopped) {
  TempDir dir;
  std::string name = dir.file("m.txt");
  WriteBytes(name, "first\r\nsecond\r\n");
  TextFile a(name.c_str(), TextFile::Read);
  char buf[64];
  ASSERT_TRUE(a.gets(buf, sizeof buf));
  // The first gets may have buffered the whole short file, so the move must carry over the unread
  // bytes and the position as well as the open file.
  TextFile b(std::move(a));
  EXPECT_FALSE(a.isOpen());
  ASSERT_TRUE(b.gets(buf, sizeof buf));
  EXPECT_STREQ(buf, "second\n");
}

TEST(TextFile, CreatesWithTheRequestedPermissions) {
  TempDir dir;
  // A fixed mask makes the results independent of the environment: 0600 passes 022 unchanged,
  // while a request for 0666 comes out as 0644. The mask belongs to the whole process, so it is
  // put back before the checks.
  mode_t old = ::umask(022);
  std::string priv = dir.file("news.rc"), plain = dir.file("plain.txt");
  { TextFile(priv.c_str(), TextFile::Write, 0600).puts("x\n"); }
  { TextFile(plain.c_str(), TextFile::Write).puts("x\n"); }
  {
    TextFileRewrite rw(dir.file("user.lst").c_str(), 0600);
    rw.puts("alice\n");
    EXPECT_TRUE(rw.commit());
  }
  // A rewrite gives the file the permissions asked for, not the old file's.
  WriteBytes(dir.file("group.sub"), "old\r\n");
  ::chmod(dir.file("group.sub").c_str(), 0644);
  {
    TextFileRewrite rw(dir.file("group.sub").c_str(), 0600);
    rw.puts("new\n");
    EXPECT_TRUE(rw.commit());
  }
  ::umask(old);
  EXPECT_EQ(Permissions(priv), 0600u);
  EXPECT_EQ(Permissions(plain), 0644u);
  EXPECT_EQ(Permissions(dir.file("user.lst")), 0600u);
  EXPECT_EQ(Permissions(dir.file("group.sub")), 0600u);
}

TEST(TextFileRewrite, CommitReplacesAndAbandonKeepsTheOldFile) {
  // A working file is renamed without waiting for the disk; what a reader
  // sees is the same.
  for (TextFileRewrite::Keeping keeping : {TextFileRewrite::Durable, TextFileRewrite::Working}) {
    SCOPED_TRACE(keeping == TextFileRewrite::Durable ? "durable" : "working");
    TempDir dir;
    std::string name = dir.file("group.sub");
    WriteBytes(name, "old contents\r\n");
    {
      TextFileRewrite rw(name.c_str(), keeping);
      ASSERT_TRUE(rw.isOpen());
      // The block ends without commit, which abandons the rewrite.
      rw.printf("%s\n", "half written");
      EXPECT_EQ(ReadBytes(name), "old contents\r\n");  // untouched until commit
    }
    EXPECT_EQ(ReadBytes(name), "old contents\r\n");
    {
      TextFileRewrite rw(name.c_str(), keeping);
      rw.puts("new contents\n");
      // file() and the rewrite's own puts feed the same output, so their texts appear in call
      // order.
      rw.file().printf("%d\n", 7);
      EXPECT_TRUE(rw.commit());
      // A rewrite can be committed once; a second call reports false and leaves the new file in
      // place.
      EXPECT_FALSE(rw.commit());
    }
    EXPECT_EQ(ReadBytes(name), "new contents\r\n7\r\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"group.sub"});  // no temporary stays behind
  }
}

// A working file takes the place of what stood under its name only where
// that was a file: where nothing stood it is simply there, and a directory
// of that name stays where it is.
TEST(TextFileRewrite, WorkingFileWhereNothingOrADirectoryStood) {
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "a directory" : "nothing");
    TempDir dir;
    const std::string name = dir.file("sort.txt");
    if (directory) fs::create_directory(name);
    {
      TextFileRewrite rw(name.c_str(), TextFileRewrite::Working);
      rw.puts("sorted\n");
      // A file cannot be renamed over a directory, so commit must report failure there.
      EXPECT_EQ(rw.commit(), !directory);
    }
    if (directory) {
      EXPECT_TRUE(fs::is_directory(name));
    } else {
      EXPECT_EQ(ReadBytes(name), "sorted\r\n");
    }
    // The listing also shows that the failed commit removed its temporary file.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"sort.txt"});
  }
}

TEST(TextFileRewrite, UnwritableDirectoryLeavesNothingOpen) {
  TempDir dir;
  std::string name = dir.path() + "/no-such-dir/file.txt";
  // The parent directory does not exist, so no file can be created; commit must then return false.
  TextFileRewrite rw(name.c_str());
  EXPECT_FALSE(rw.isOpen());
  EXPECT_FALSE(rw.commit());
  EXPECT_FALSE(fs::exists(name));
}

TEST(BinaryFile, KeepsBytesAsTheyAre) {
  TempDir dir;
  std::string name = dir.file("decoded.bin");
  // The length is given because of the NUL inside: 5 + 6 + 4 + 1 + 7 + 1 = 24 bytes.
  const std::string bytes("line\nwith\r\nends\0and NUL\r", 24);
  {
    BinaryFile out(name.c_str(), BinaryFile::Write);
    ASSERT_TRUE(out.isOpen());
    EXPECT_TRUE(out.write(bytes.data(), bytes.size()));
    EXPECT_TRUE(out.close());
  }
  { BinaryFile(name.c_str(), BinaryFile::Append).write("!", 1); }
  EXPECT_EQ(ReadBytes(name), bytes + "!");
  BinaryFile in(name.c_str(), BinaryFile::Read);
  char buf[64];
  // Asking for 64 bytes returns the 25 there are; the next read returns 0 at the end of the file.
  EXPECT_EQ(in.read(buf, sizeof buf), bytes.size() + 1);
  EXPECT_EQ(std::string(buf, bytes.size() + 1), bytes + "!");
  EXPECT_EQ(in.read(buf, sizeof buf), 0u);
  EXPECT_FALSE(BinaryFile(dir.file("absent").c_str(), BinaryFile::Read).isOpen());
}
