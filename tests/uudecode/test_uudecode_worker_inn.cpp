// The decode worker against the project's INN server: the queue as the main
// window fills it, the files found in the decode directory afterwards, the
// texts of DecodeStatusLine, the progress of an article, Pause and Abort All.
#include "decode_worker_fixture.h"

#include "app/command_handlers.h"
#include "uudecode/uudecode_worker.h"
#include "data/settings.h"
#include "platform/os/services.h"
#include "shell/messages.h"
#include "support/inn_server.h"
#include "support/program_files.h"
#include "support/run_program.h"
#include "uudecode/collected_file.h"
#include "uudecode/decode_queue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// One server shared by the tests. Each test asks available() first and skips with the server's
// reason when it cannot be used.
InnServer& Inn() { return *InnServer::Shared(); }

constexpr int kWorkerWaitMs = twtest::kDecodeWorkerWaitMs;
constexpr const char* kBin = InnServer::kBinariesGroup;

using Texts = std::vector<std::string>;
using Entry = std::pair<const char*, const char*>;  // group, number

// With an error code the iterator does not throw on a missing directory but is at its end at once,
// so "no decode directory" reads as an empty list. The article without a begin line relies on
// this.
Texts FilesIn(const std::string& dir) {
  Texts names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Drives the real worker: a test sets the server, queues articles and starts the worker, then
// waits for DecodeBusy to fall to 0 before it looks at files, texts or the queue. Settings changed
// by a test are put back by the base fixture's TearDown.
class DecodeWorkerTest : public twtest::DecodeWorkerFixture {
 protected:
  void SetUp() override {
    twtest::DecodeWorkerFixture::SetUp();
    ostest::SetSilentBeeps(true);
    ostest::ClearBeeps();
  }

  void UseServer() {
    // Cut to the size of the field and always ended with a NUL.
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", Inn().server().c_str());
  }

  static void Queue(const std::vector<Entry>& entries) {
    for (const auto& [group, number] : entries) {
      // The text shown in the list names the group too, as in "1 in tw.test.binaries", since
      // article numbers repeat between groups.
      const std::string display = std::string(number) + " in " + group;
      EnqueueDecodeEntry(display.c_str(), number, group);
    }
  }

  // Queues the entries, starts the worker as the enqueuers do and waits
  // until it has ended; returns the texts DecodeStatusLine showed.
  Texts DecodeQueued(const std::vector<Entry>& entries) {
    // Watching starts before anything is queued, so that the worker's first text and first
    // progress message are recorded.
    pmtest::WatchWindow(DecodeStatusLine);
    pmtest::WatchWindow(DecodePicture);
    pmtest::WatchWindow(client_);
    Queue(entries);
    StartUUDecodeWorker(client_);
    // A check that lets the test go on, because the ASSERT macros return without a value and
    // cannot stand in a function that returns one.
    EXPECT_TRUE(pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs));
    return StatusTexts();
  }

  static Texts StatusTexts() {
    Texts texts;
    for (const auto& e : pmtest::WatchedEvents(DecodeStatusLine))
      if (e.msg == 0) texts.push_back(e.text);
    return texts;
  }

  // The file the server's article was made from, against which the file in the decode directory is
  // compared byte for byte.
  static std::string Original(const char* name) { return twtest::ReadBinaryFile(Inn().dataFile(name)); }
  static std::string Decoded(const std::string& name) { return twtest::ReadBinaryFile("decoded/" + name); }
};

TEST_F(DecodeWorkerTest, FilesOfEveryShapeLandDecodedInTheDecodeDirectory) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer();
  // The articles of a case are queued in the order given, and a file in parts is expected to show
  // its texts once, not once per article. The missing article 99999 must cost only its own entry:
  // the ones before and after it still decode.
  const struct {
    const char* what;
    std::vector<Entry> entries;
    Texts files;     // what the decode directory then holds
    Texts texts;     // DecodeStatusLine's texts, in order
  } cases[] = {
      {"one part, its last data line dot-stuffed", {{kBin, "1"}}, {"single.bin"},
       {"Loading article...", "UUDecoding Article...", "Done."}},
      {"three parts, text after the data of part 1", {{kBin, "2"}, {kBin, "3"}, {kBin, "4"}},
       {"three.bin"}, {"Loading article...", "UUDecoding Article...", "Done. Skipped 3 text lines."}},
      {"two files in one article", {{kBin, "5"}}, {"first.txt", "second.bin"},
       {"Loading article...", "UUDecoding Article...", "Done.", "UUDecoding Article...", "Done."}},
      {"a yEnc file in three parts", {{kBin, "9"}, {kBin, "10"}, {kBin, "11"}}, {"ythree.bin"},
       {"Loading article...", "UUDecoding Article...", "Done."}},
      {"the same number from two groups", {{kBin, "1"}, {InnServer::kBinaries2Group, "1"}},
       {"other.bin", "single.bin"},
       {"Loading article...", "UUDecoding Article...", "Done.", "Loading article...",
        "UUDecoding Article...", "Done."}},
      {"an article gone from the middle of the queue", {{kBin, "1"}, {kBin, "99999"}, {kBin, "15"}},
       {"hundred.bin", "single.bin"},
       {"Loading article...", "UUDecoding Article...", "Done.", "No article 99999 in tw.test.binaries.",
        "Loading article...", "UUDecoding Article...", "Done."}},
      {"an article without a begin line", {{kBin, "8"}}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the directory, so the list of files holds only what that case
    // decoded.
    std::filesystem::remove_all("decoded");
    EXPECT_EQ(DecodeQueued(c.entries), c.texts);
    EXPECT_EQ(FilesIn("decoded"), c.files);
    for (const std::string& f : c.files) {
      SCOPED_TRACE(f);
      const std::string original = Original(f.c_str());
      // Without this, an original and a decoded file that both read as empty would pass as equal.
      EXPECT_FALSE(original.empty());
      EXPECT_TRUE(Decoded(f) == original);
    }
    // The queue and the list box that shows it must both be empty, also after an article that was
    // missing or held no file.
    EXPECT_EQ(DecodeQueueCount(), 0);
    EXPECT_TRUE(twtest::ListItems(DecodeQueueListBox).empty());
  }
}

// A begin line is the poster's text: its name must not reach anything but
// the decode directory, least of all the files of the user directory.
TEST_F(DecodeWorkerTest, NamesFromBeginLinesStayInTheDecodeDirectory) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer();
  // Stands in the directory above "decoded", where a name with "../" in it would land; its text is
  // checked again at the end.
  twtest::WriteTextFile("news.rc", "the user's own news.rc\n");
  // A file of this name may be there from something else. Its presence afterwards proves nothing
  // then, so it is checked only if it was absent before.
  const bool evilThere = std::filesystem::exists("/tmp/evil.bin");
  DecodeQueued({{kBin, "6"}, {kBin, "7"}});
  EXPECT_EQ(FilesIn("decoded"), (Texts{"evil.bin", "news.rc"}));
  EXPECT_EQ(Decoded("evil.bin"), Original("evil.bin"));
  // The original has another name on disk than the one its begin line gives.
  EXPECT_EQ(Decoded("news.rc"), Original("hostile-news.rc"));
  EXPECT_EQ(twtest::ReadTextFile("news.rc"), "the user's own news.rc\n");
  if (!evilThere) { EXPECT_FALSE(std::filesystem::exists("/tmp/evil.bin")); }
}

TEST_F(DecodeWorkerTest, WhatTheEndOfTheDataSays) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer();
  settings.beepOnDecode = 1;
  // A wrong part CRC: the file is kept, under a name that says so.
  EXPECT_EQ(DecodeQueued({{kBin, "12"}, {kBin, "13"}, {kBin, "14"}}),
            (Texts{"Loading article...", "UUDecoding Article...", "CRC error in part 2; kept as ybad.bin.bad"}));
  EXPECT_EQ(FilesIn("decoded"), (Texts{"ybad.bin.bad"}));
  // The data itself is whole and equals ythree.bin; only the stated checksum is wrong.
  EXPECT_TRUE(Decoded("ybad.bin.bad") == Original("ythree.bin"));
  // The tone sounds for a file kept as .bad too, and once for the file, not once for each of its
  // three articles.
  ASSERT_EQ(ostest::Beeps().size(), 1u);
  EXPECT_EQ(ostest::Beeps()[0].frequencyHz, 500u);
  EXPECT_EQ(ostest::Beeps()[0].ms, 500u);
  // The queue runs empty before the file's end: what came is decoded.
  std::filesystem::remove_all("decoded");
  // Only the first of the three articles is queued, so the data stops without its zero-length
  // line.
  EXPECT_EQ(DecodeQueued({{kBin, "2"}}),
            (Texts{"Loading article...", "UUDecoding Article...", "Short file", "Done. Skipped 3 text lines."}));
  const std::string part = Decoded("three.bin");
  // The exact size is needed beside the next check, since an empty result would also match the
  // beginning of the original.
  EXPECT_EQ(part.size(), 450u);
  EXPECT_TRUE(Original("three.bin").compare(0, part.size(), part) == 0);
}

TEST_F(DecodeWorkerTest, AHundredLineArticleStepsThroughTwentyFramesOnce) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer();
  DecodeQueued({{kBin, "15"}});
  std::vector<long> percents, frames;
  // The percentages are sent to the client window as messages, while the frames are seen as
  // handles set on the picture, so the two lists come from separate records.
  for (const auto& e : pmtest::WatchedEvents(client_))
    if (e.msg == UM_DECODEPROGRESS) percents.push_back(e.mp1);
  for (const auto& e : pmtest::WatchedEvents(DecodePicture))
    for (int k = 0; k < DECODE_FRAME_COUNT; ++k)
      if (e.msg == SM_SETHANDLE && e.mp1 == static_cast<long>(DecodePictureFrames[k])) frames.push_back(k);
  // Expected is -1 first, then 5, 10 and so on to 100, with frame k for 5 * k percent: frame 1 at
  // 5, frame 20 at 100. Comparing whole lists also catches a step shown twice or left out.
  std::vector<long> wantPercents{-1}, wantFrames;
  for (int k = 1; k <= 20; ++k) {
    wantPercents.push_back(5 * k);
    wantFrames.push_back(k);
  }
  wantFrames.push_back(0);  // the decoding itself
  EXPECT_EQ(percents, wantPercents);
  EXPECT_EQ(frames, wantFrames);
  EXPECT_TRUE(Decoded("hundred.bin") == Original("hundred.bin"));
}

TEST_F(DecodeWorkerTest, PauseThenAbortAllEmptiesTheQueueAndEnds) {
  if (!Inn().available()) GTEST_SKIP() << Inn().skipReason();
  UseServer();
  // Paused before the worker starts, so it cannot take an article before the pause counts.
  PauseDecoding(client_);
  EXPECT_EQ(Text(DecodeStatusLine), "Paused.");
  Queue({{kBin, "2"}, {kBin, "3"}, {kBin, "4"}});
  StartUUDecodeWorker(client_);
  // Time enough for a worker that ignored the pause to show itself; it must still be running, with
  // all three entries queued.
  pmtest::RunFor(300);
  EXPECT_EQ(DecodeBusy, 1);
  EXPECT_EQ(DecodeQueueCount(), 3);
  // Abort has to end a worker that is waiting in the pause. The status text changes at once, and
  // is cleared by the time the worker has ended.
  AbortDecoding(client_);
  EXPECT_EQ(Text(DecodeStatusLine), "Aborting UUDecode.");
  ASSERT_TRUE(pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs));
  EXPECT_EQ(DecodeQueueCount(), 0);
  EXPECT_TRUE(twtest::ListItems(DecodeQueueListBox).empty());
  EXPECT_EQ(Text(DecodeStatusLine), "");
  // The flag is back at 0 and the work file empty, so nothing of the aborted run reaches the next
  // one.
  EXPECT_EQ(DecodeAbort, 0);
  EXPECT_EQ(twtest::ReadTextFile(kWorkFileName), "");
  EXPECT_FALSE(std::filesystem::exists("decoded/three.bin"));
  // Abort All with no worker running leaves nothing for the next run to find.
  DecodePaused = 0;
  // An unknown group makes the worker end by itself and keep its entry. That gives the state
  // wanted here: a queue that is not empty and no worker running.
  Queue({{"tw.test.nosuch", "1"}});
  StartUUDecodeWorker(client_);
  ASSERT_TRUE(pmtest::RunUntil([] { return DecodeBusy == 0; }, kWorkerWaitMs));
  EXPECT_EQ(Text(DecodeStatusLine), "No such group.");
  EXPECT_EQ(DecodeQueueCount(), 1);
  AbortDecoding(client_);
  // With no worker to take note of it, a flag left set would stop the next run; the last decoding
  // shows that this run goes through.
  EXPECT_EQ(DecodeAbort, 0);
  EXPECT_EQ(DecodeQueueCount(), 0);
  DecodeQueued({{kBin, "1"}});
  EXPECT_TRUE(Decoded("single.bin") == Original("single.bin"));
}

}  // namespace
