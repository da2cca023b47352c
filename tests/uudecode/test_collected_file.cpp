// A collected file decoded into the decode directory: the names a begin
// line may give, the file standing under its name only when complete, the
// texts of DecodeStatusLine and the tone.
#include "app/main_window_fixture.h"
#include "decoder_fixture.h"

#include "platform/os/services.h"
#include "support/program_files.h"
#include "support/run_program.h"
#include "support/yenc_encoder.h"
#include "uudecode/collected_file.h"
#include "uudecode/output_names.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using decodetest::ServerLines;

// Takes a begin line through both steps, first the name and then the path. A refused path comes
// back as "(no path)", which equals no expected path and reads well in a failure.
std::string OutputPath(const std::string& dir, const char* beginLine) {
  char name[kDecodeNameChars + 1];
  BeginLineName(beginLine, name, sizeof name);
  char path[kDecodePathBytes];
  if (!DecodeOutputPath(dir.c_str(), name, path, sizeof path)) return "(no path)";
  return path;
}

// Sorted because a directory iterator gives its entries in no fixed order, while the tests compare
// whole lists.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Slash, backslash and colon all end a directory part here, and a line that leaves no usable name
// gets a made-up one. No case creates a file, so the made-up name stays decoded-1 from case to
// case.
TEST(DecodeOutputNames, OnlyPlainNamesInTheDecodeDirectory) {
  DataTempDir dir;
  const std::string d = dir.path();
  const struct {
    const char* beginLine;
    std::string path;
  } cases[] = {
      {"begin 644 pic.gif\r\n", d + "/pic.gif"},
      {"begin 644 ../../news.rc\r\n", d + "/news.rc"},
      {"begin 600 C:\\TEMP\\SUB/x.bin\r\n", d + "/x.bin"},
      {"begin 644 drive:name.zip\r\n", d + "/name.zip"},
      {"=ybegin line=128 size=3 name=../My File.bin\r\n", d + "/My File.bin"},
      {"begin 644 /etc/\r\n", d + "/decoded-1"},
      {"begin 644 ..\r\n", d + "/decoded-1"},
      {"begin 644 a/.\r\n", d + "/decoded-1"},
      {"begin 644\r\n", d + "/decoded-1"},
      {"begin rw-r--r-- file.txt\r\n", d + "/decoded-1"},
      {"=ybegin line=128 size=3\r\n", d + "/decoded-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.beginLine);
    EXPECT_EQ(OutputPath(d, c.beginLine), c.path);
  }
  // A made-up name never replaces a file.
  dir.write("decoded-1", "earlier");
  // With 1 and 2 both taken, the number has to go on to 3, so trying just one further name would
  // not pass.
  dir.write("decoded-2", "earlier");
  EXPECT_EQ(OutputPath(d, "begin 644 ..\r\n"), d + "/decoded-3");
}

class CollectedFileTest : public twtest::MainWindowTest {
 protected:
  // The folder "out" is made afresh for each test, since the tests compare its whole contents and
  // a leftover file would fail them. The beeps are cleared for the same reason: they are counted
  // from here.
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    ostest::SetSilentBeeps(true);
    ostest::ClearBeeps();
    std::filesystem::remove_all("out");
    std::filesystem::create_directory("out");
  }
  void TearDown() override {
    pmtest::StopWatching();
    twtest::MainWindowTest::TearDown();
  }

  // Decodes `lines` (LF becoming CR LF) from the work file into out/NAME and
  // returns the texts DecodeStatusLine showed.
  std::vector<std::string> DecodeInto(const char* name, const std::string& lines, bool beep = false) {
    // The work file has to be complete and both windows watched before the decoding starts, or its
    // first texts and frames would be missed.
    twtest::WriteTextFile(kWorkFileName, ServerLines(lines));
    pmtest::WatchWindow(DecodeStatusLine);
    pmtest::WatchWindow(DecodePicture);
    const std::string path = std::string("out/") + name;
    DecodeCollectedFile(kWorkFileName, path.c_str(), kTextDiskWriteError, beep);
    std::vector<std::string> texts;
    // Only events with msg 0 are taken as texts; window messages sent to the same control are
    // passed over.
    for (const auto& e : pmtest::WatchedEvents(DecodeStatusLine))
      if (e.msg == 0) texts.push_back(e.text);
    return texts;
  }

  // Turns the handles set on DecodePicture back into their indexes in DecodePictureFrames; a
  // handle that is not in the table is left out. It reads what was recorded since DecodeInto began
  // watching, so call it after that.
  std::vector<long> FramesShown() {
    std::vector<long> frames;
    for (const auto& e : pmtest::WatchedEvents(DecodePicture))
      if (e.msg == SM_SETHANDLE)
        for (int k = 0; k < DECODE_FRAME_COUNT; ++k)
          if (e.mp1 == static_cast<long>(DecodePictureFrames[k])) frames.push_back(k);
    return frames;
  }
};

using Texts = std::vector<std::string>;

TEST_F(CollectedFileTest, ACompleteFileReplacesOneOfItsNameAndLeavesNothingElse) {
  // Longer than the new contents on purpose: writing over the old file without cutting it would
  // leave its tail behind "Cat".
  twtest::WriteBinaryFile("out/cat.txt", "an older cat.txt, longer than the new one");
  // "#" is 35 - 32 = 3 bytes. "0V%T" stands for 16, 54, 5 and 52, whose 24 bits are 67, 97 and
  // 116: "Cat".
  EXPECT_EQ(DecodeInto("cat.txt", "begin 644 cat.txt\n#0V%T\n`\nend\n", true),
            (Texts{"UUDecoding Article...", "Done."}));
  EXPECT_EQ(twtest::ReadBinaryFile("out/cat.txt"), "Cat");
  // The one name in the folder also shows that no temporary or .bad file stays behind.
  EXPECT_EQ(FilesIn("out"), (Texts{"cat.txt"}));
  EXPECT_EQ(FramesShown(), (std::vector<long>{0}));
  const auto beeps = ostest::Beeps();
  // An assertion that ends the test, as the next lines read the first element.
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].frequencyHz, 500u);
  EXPECT_EQ(beeps[0].ms, 500u);
}

TEST_F(CollectedFileTest, StatusTextsOfWhatTheDataHeld) {
  const struct {
    const char* what;
    std::string lines;
    Texts texts;
    std::string bytes;
  } cases[] = {
      {"no zero-length line", "begin 644 f\n#0V%T\n", {"UUDecoding Article...", "Short file", "Done."},
       "Cat"},
      {"text lines among the data", "begin 644 f\n#0V%T\n-- \nDave\n#0V%T\n`\nend\n",
       {"UUDecoding Article...", "Done. Skipped 2 text lines."}, "CatCat"},
      {"one text line", "begin 644 f\n#0V%T\nDave\n`\nend\n",
       {"UUDecoding Article...", "Done. Skipped 1 text line."}, "Cat"},
  };
  // Every case writes to the same out/f, so from the second on each also replaces the result of
  // the one before. `beep` is left false, hence no tone in any of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeInto("f", c.lines), c.texts);
    EXPECT_EQ(twtest::ReadBinaryFile("out/f"), c.bytes);
    EXPECT_TRUE(ostest::Beeps().empty());
  }
}

TEST_F(CollectedFileTest, AYencFileThatDisagreesIsKeptUnderBad) {
  const std::string bytes(5000, 'y');
  std::vector<std::string> parts = twtest::YencMultiPart("y.bin", bytes, 3);
  // "pcrc32=" has 7 characters, so `at` is the first of the 8 hex digits. Exchanging 8 for 8
  // changes the checksum of part 2 alone; the data, the sizes and the file's own crc32 remain
  // right.
  const std::size_t at = parts[1].find("pcrc32=") + 7;
  parts[1].replace(at, 8, "00000000");
  twtest::WriteBinaryFile("out/y.bin", "an earlier y.bin");
  std::string text;
  for (const std::string& p : parts) text += p;
  // Written without ServerLines: the encoder's lines end in CR LF already and would get a second
  // CR.
  twtest::WriteTextFile(kWorkFileName, text);
  pmtest::WatchWindow(DecodeStatusLine);
  DecodeCollectedFile(kWorkFileName, "out/y.bin", kTextDiskWriteError, false);
  Texts texts;
  for (const auto& e : pmtest::WatchedEvents(DecodeStatusLine)) texts.push_back(e.text);
  EXPECT_EQ(texts, (Texts{"UUDecoding Article...", "CRC error in part 2; kept as y.bin.bad"}));
  // The size is compared first, so that a wrong length shows as a number; the contents are
  // compared as a bool to keep 5000 bytes out of the failure text.
  EXPECT_EQ(twtest::ReadBinaryFile("out/y.bin.bad").size(), bytes.size());
  EXPECT_TRUE(twtest::ReadBinaryFile("out/y.bin.bad") == bytes);
  // A file that fails its check must not take the place of an earlier good one.
  EXPECT_EQ(twtest::ReadBinaryFile("out/y.bin"), "an earlier y.bin");
  EXPECT_EQ(FilesIn("out"), (Texts{"y.bin", "y.bin.bad"}));
}

TEST_F(CollectedFileTest, AnOutputThatCannotBeMadeShowsTheWriteError) {
  twtest::WriteTextFile(kWorkFileName, ServerLines("begin 644 f\n#0V%T\n`\nend\n"));
  pmtest::WatchWindow(DecodeStatusLine);
  // The directory does not exist, so the output cannot be opened. The tone is asked for here, yet
  // none may sound, and the error is the only event: no "UUDecoding Article..." comes before it.
  DecodeCollectedFile(kWorkFileName, "no-such-dir/f", kTextDiskWriteError, true);
  const auto events = pmtest::WatchedEvents(DecodeStatusLine);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "Disk Write Error...");
  EXPECT_TRUE(ostest::Beeps().empty());
}

TEST(DecodeDirectoryOf, TheSettingOrTheDefaultFolderCreatedWhenNeeded) {
  DataTempDir dir;
  // The default folder is a relative name, so the test moves into its temporary directory to have
  // "decoded" made there. It must move back before `dir` is destroyed at the end of the test.
  const std::string old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  char out[kDecodePathBytes];
  DecodeDirectory("/some/where", out, sizeof out);
  EXPECT_STREQ(out, "/some/where");
  // A directory given in the setting is handed back as it stands, and the default folder is not
  // made beside it.
  EXPECT_FALSE(std::filesystem::exists("decoded"));
  DecodeDirectory("", out, sizeof out);
  EXPECT_STREQ(out, "decoded");
  EXPECT_TRUE(std::filesystem::is_directory("decoded"));
  std::filesystem::current_path(old);
}
