// tidewell.kil read and written, and the kill list it fills: the reversed
// order, the end line ".", cut-off lines, and the case rules of the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "articles/kill_file.h"
#include "data/data_temp_dir.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"

namespace {

using Patterns = std::vector<std::string>;

struct ReadCase {
  const char* name;
  std::string bytes;
  Patterns expected;
};

class KillFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(KillFileRead, GivesThePatternsInFileOrder) {
  DataTempDir dir;
  dir.write("tidewell.kil", GetParam().bytes);
  EXPECT_EQ(ReadKillFile(dir.file("tidewell.kil").c_str()), GetParam().expected);
}

const std::string k999(999, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, KillFileRead,
    ::testing::Values(
        ReadCase{"EndLine", CrLf({"alpha", "Beta", "gamma", "."}), {"alpha", "Beta", "gamma"}},
        ReadCase{"NoEndLineReadToTheEnd", CrLf({"alpha", "beta"}), {"alpha", "beta"}},
        ReadCase{"LastLineWithoutLineEnd", "alpha\r\nbeta", {"alpha", "beta"}},
        ReadCase{"SecondLineDotGivesOne", CrLf({"alpha", ".", "beta", "."}), {"alpha"}},
        ReadCase{"OnlyTheEndLine", CrLf({"."}), {}},
        ReadCase{"Empty", "", {}},
        // Only "." alone ends the list; a longer pattern beginning with it
        // is one.
        ReadCase{"DotPrefixIsAPattern", CrLf({".sig", "..", "."}), {".sig", ".."}},
        // A stored carriage return is part of the line end that goes.
        ReadCase{"CarriageReturnBeforeLineEnd", "alpha\r\r\nbeta\r\n.\r\n", {"alpha", "beta"}},
        ReadCase{"LineFeedsOnly", "alpha\nbeta\n.\n", {"alpha", "beta"}},
        // A line longer than the reading buffer arrives in pieces, each a
        // pattern; one that just fills it is one pattern.
        ReadCase{"LongLineInPieces", CrLf({(k999 + "tail").c_str(), "."}), {k999, "tail"}},
        ReadCase{"LineFillingTheBuffer", CrLf({k999.c_str(), "next", "."}), {k999, "next"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KillFile, MissingFileGivesNoPatterns) {
  DataTempDir dir;
  EXPECT_TRUE(ReadKillFile(dir.file("tidewell.kil").c_str()).empty());
}

TEST(KillFile, WritesEachPatternCutToItsLimitAndTheEndLine) {
  DataTempDir dir;
  const std::string longOne(300, 'p');
  ASSERT_TRUE(WriteKillFile(dir.file("k").c_str(), {"spammer@example.com", ".sig", longOne}));
  EXPECT_EQ(dir.read("k"), CrLf({"spammer@example.com", ".sig", std::string(255, 'p').c_str(), "."}));
  ASSERT_TRUE(WriteKillFile(dir.file("k").c_str(), {}));
  EXPECT_EQ(dir.read("k"), CrLf({"."}));
}

// Patterns from a damaged file whose cut ends in CRs: what is written must
// read back as written, and must never end the file before the patterns
// after it.
TEST(KillFile, APatternCutBeforeCarriageReturnsReadsBackAsWritten) {
  const struct {
    const char* what;
    std::string pattern;
    std::vector<std::string> back;
  } cases[] = {
      {"text before the CRs", std::string(253, 'p') + "\r\rtail", {std::string(253, 'p'), "next"}},
      {"a dot before the CRs", "." + std::string(299, '\r') + "x", {"next"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DataTempDir dir;
    ASSERT_TRUE(WriteKillFile(dir.file("k").c_str(), {c.pattern, "next"}));
    EXPECT_EQ(ReadKillFile(dir.file("k").c_str()), c.back);
    std::string file;
    for (const std::string& p : c.back) file += p + "\r\n";
    EXPECT_EQ(dir.read("k"), file + ".\r\n");
  }
}

TEST(KillFile, AFileThatCannotBeCreatedIsReported) {
  DataTempDir dir;
  EXPECT_FALSE(WriteKillFile(dir.file("no-such-dir/tidewell.kil").c_str(), {"a"}));
}

// ---------------------------------------------------------------- the list

class KillList : public ::testing::Test {
 protected:
  void SetUp() override {
    pmtest::EnsureApplication();
    static HAB hab = [] {
      const HAB h = WinInitialize(0);
      WinCreateMsgQueue(h, 0);
      return h;
    }();
    (void)hab;
    list_ = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", 0, 0, 0, 200, 200, NULLHANDLE, HWND_TOP,
                            1, nullptr, nullptr);
    ASSERT_NE(list_, NULLHANDLE);
  }
  void TearDown() override { WinDestroyWindow(list_); }

  Patterns Items() {
    Patterns items;
    const LONG n = LONGFROMMR(WinSendMsg(list_, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG k = 0; k < n; ++k) {
      char text[300] = {};
      WinSendMsg(list_, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(k), sizeof text), MPFROMP(text));
      items.emplace_back(text);
    }
    return items;
  }

  DataTempDir dir_;
  HWND list_ = NULLHANDLE;
};

// The list shows the file backwards, and the next rewrite keeps that order.
TEST_F(KillList, LoadsInReverseOrderAndTheRewriteKeepsIt) {
  dir_.write("tidewell.kil", CrLf({"first", "second", "third", "."}));
  const std::string file = dir_.file("tidewell.kil");
  LoadKillList(list_, file.c_str());
  EXPECT_EQ(Items(), (Patterns{"third", "second", "first"}));
  ASSERT_TRUE(SaveKillList(list_, file.c_str()));
  EXPECT_EQ(dir_.read("tidewell.kil"), CrLf({"third", "second", "first", "."}));
}

TEST_F(KillList, MissingFileLeavesTheListEmpty) {
  LoadKillList(list_, dir_.file("tidewell.kil").c_str());
  EXPECT_TRUE(Items().empty());
}

TEST_F(KillList, DuplicatesAreExactLetterCaseIncluded) {
  for (const char* p : {"Spammer", "other"})
    WinSendMsg(list_, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(p));
  EXPECT_TRUE(KillListHolds(list_, "Spammer"));
  EXPECT_FALSE(KillListHolds(list_, "spammer"));
  EXPECT_FALSE(KillListHolds(list_, "Spam"));
  EXPECT_FALSE(KillListHolds(list_, "Spammer2"));
}

}  // namespace
