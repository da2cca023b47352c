// The group-list download against a scripted server (what reaches group.lst
// and StatusLine, and what happens to the old file when the list does not
// arrive whole), and the reading of group.lst into AllGroupsList.
#include "data/settings.h"
#include "shell/flags.h"
#include "nntp/group_list_loader.h"
#include "nntp/group_list_worker.h"
#include "nntp/server_connection.h"
#include "platform/os/textfile.h"
#include "support/app_sandbox.h"
#include "support/scripted_nntp.h"

#include <gtest/gtest.h>

#include "data/article_limits.h"

#include <filesystem>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Reply = ScriptedNntpServer::Reply;
using Lines = std::vector<std::string>;

// Copies each text in the order shown, so tests can compare the whole sequence and not just the
// last message.
struct Recorded final : nntp::StatusSink {
  Lines texts;
  void show(PCSZ text) override { texts.emplace_back(text); }
};

void WriteText(const char* name, const std::string& text) {
  TextFile f(name, TextFile::Write);
  f.puts(text.c_str());
}

// The lines of a file as the program reads them, without their line ends.
Lines FileLines(const char* name) {
  Lines lines;
  TextFile f(name, TextFile::Read);
  char buf[4096];
  while (f.gets(buf, sizeof buf)) {
    std::string line = buf;
    // Only the newline is removed; a carriage return left in a line would make the comparison
    // fail.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Number 7 gives "tw.gen.g0007"; from 10000 on the name simply grows. The dot and the length
// matter, because ReadGroupListFile passes over words without a dot or with three characters or
// fewer.
std::string GroupName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "tw.gen.g%04d", n);
  return name;
}

// The server's side of the pair: the same names as in ManyFileLines, with the article numbers and
// flag that the download has to drop.
Lines ManyListLines(int count) {
  Lines lines;
  for (int i = 1; i <= count; ++i) lines.push_back(GroupName(i) + " 0000000010 0000000001 y");
  return lines;
}

// The file has two lines more than there are groups, the status code and the closing dot: 600
// groups make 602 lines.
Lines ManyFileLines(int count) {
  Lines lines{"215"};
  for (int i = 1; i <= count; ++i) lines.push_back(GroupName(i));
  lines.push_back(".");
  return lines;
}

Reply Refusal(const std::string& line) {
  Reply r{line};
  // A client that waited for list lines now would wait for ever.
  r.then = Reply::Then::Silence;
  return r;
}

// The status line takes 18 bytes with its CRLF, and the groups end at bytes 32, 46 and 62. So 10
// cuts the status line, 40 cuts the second group, and 62 leaves out only the closing dot.
Reply DroppedAfter(std::size_t bytes) {
  Reply r = Reply::Multi("215 list follows", {"tw.one 1 1 y", "tw.two 1 1 y", "tw.three 1 1 y"});
  r.dropAfter = bytes;
  return r;
}

// The same content as kOldText, in the form FileLines returns; change both together.
const Lines kOldFile{"215", "tw.old.group", "."};
constexpr char kOldText[] = "215\ntw.old.group\n.\n";
constexpr char kEstablished[] = "Connection Established.";
constexpr char kCountZero[] = "Newsgroup: 0";

// For replies that bring their own line ends and closing dot, such as the one with a NUL inside.
Reply RawLines(std::vector<std::string> lines) {
  Reply r(std::move(lines));
  r.raw = true;
  return r;
}

// A list longer than the list of all groups can hold is cut off and says so;
// the names so far, more than the list takes, replace the old file, and
// nothing else of the run is left behind.
TEST(GroupListDownload, AnEndlessListIsCutOff) {
  AppSandbox sandbox;
  WriteText("group.lst", kOldText);
  ScriptedNntpServer srv;
  srv.on("list", Reply::Multi("215 list", ManyListLines(static_cast<int>(kMaxAllGroups) + 6000)));
  ASSERT_TRUE(srv.start());
  nntp::ServerConnection conn;
  Recorded status;
  ASSERT_EQ(nntp::OpenServerConnection(conn, srv.server().c_str(), status), 0);
  // The greeting must be consumed first, or DownloadGroupList would take it for the answer to its
  // command.
  ASSERT_TRUE(conn.readLine());
  // A list that was cut off still counts as a success, unlike one that broke off on the way.
  EXPECT_TRUE(DownloadGroupList(conn, status));
  const Lines names = FileLines("group.lst");
  ASSERT_GT(names.size(), kMaxAllGroups);
  // Index 0 holds the status code, so the first group is at 1.
  EXPECT_EQ(names[1], GroupName(1));
  // The closing dot is written even though the server's own was never reached.
  EXPECT_EQ(names.back(), ".");
  EXPECT_EQ(status.texts.back(), "The server's reply was too long; the connection was closed.");
  int files = 0;
  // Adds 1 for each regular file; a leftover working file would make the sum 2.
  for (const auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "only group.lst";
}

TEST(GroupListDownload, WritesTheFirstWordsOfACompleteListOnly) {
  // Shortened so that the slow reply ends soon. Its last 15 bytes at 100 ms each need about 1500
  // ms, well over 800, though no single gap comes near the limit: the time is measured over the
  // reply, not between bytes.
  nntp::ServerReplyTimeLimitMs = 800;
  // The piece after a line's first 999 characters begins with a dot here: it
  // must neither be listed nor end the list.
  const std::string longLine = "tw.long.name " + std::string(986, '9') + ". y";
  // In longLine, "tw.long.name " has 13 characters and the nines add 986, which makes 999, so the
  // remainder is ". y". The NUL case passes its length of 26 explicitly, because a string built
  // from the literal alone would stop at the NUL.
  const struct {
    const char* what;
    Reply list;
    Lines file;
    Lines status;
    // Decides both the expected return value and whether the group count changes.
    bool complete;
  } cases[] = {
      {"three groups and two words without a dot",
       Reply::Multi("215 Newsgroups in form \"group high low status\"",
                    {"tw.a 0000000003 0000000001 y", "junk 0000000000 0000000001 n",
                     "tw.b 0000000000 0000000001 m", "control 0000000000 0000000001 n",
                     "alt.c 0000000010 0000000002 y"}),
       {"215", "tw.a", "junk", "tw.b", "control", "alt.c", "."},
       {kEstablished, kCountZero},
       true},
      {"600 groups report every 250 lines", Reply::Multi("215 list", ManyListLines(600)),
       ManyFileLines(600), {kEstablished, kCountZero, "Newsgroup:250", "Newsgroup:500"}, true},
      {"a refused list is not waited for", Refusal("503 program fault - command not performed"),
       kOldFile, {kEstablished, kCountZero, "503 program fault - command not performed"}, false},
      {"a demand for a login", Refusal("480 Authentication required"), kOldFile,
       {kEstablished, kCountZero, "480 Authentication required"}, false},
      {"a connection dropped before the status line's end", DroppedAfter(10), kOldFile,
       {kEstablished, kCountZero, "Connection Failed."}, false},
      {"a connection dropped inside a line", DroppedAfter(40), kOldFile,
       {kEstablished, kCountZero, "Error, Newsgroup list incomplete."}, false},
      {"a connection dropped before the closing line", DroppedAfter(62), kOldFile,
       {kEstablished, kCountZero, "Error, Newsgroup list incomplete."}, false},
      {"the rest of an over-long line", Reply::Multi("215 list", {longLine, "tw.after 1 1 y"}),
       {"215", "tw.long.name", "tw.after", "."}, {kEstablished, kCountZero}, true},
      {"a NUL before the closing line", RawLines({std::string("215 list\r\ntw.a 1 1 y\0\r\n.\r\n", 26)}),
       {"215", "tw.a", "."}, {kEstablished, kCountZero}, true},
      {"a byte every 100 ms after the status line", Reply::Trickle("215 list\r\ntw.a 1 1 y\r\n.\r\n", 100, 10),
       kOldFile, {kEstablished, kCountZero, "The server's reply took too long; the connection was closed."}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppSandbox sandbox;
    // An old file is in place in every case, so the failing ones can show that it survives
    // unchanged.
    WriteText("group.lst", kOldText);
    ScriptedNntpServer srv;
    srv.on("list", c.list);
    ASSERT_TRUE(srv.start());
    nntp::ServerConnection conn;
    Recorded status;
    ASSERT_EQ(nntp::OpenServerConnection(conn, srv.server().c_str(), status), 0);
    ASSERT_TRUE(conn.readLine());
    // Drops whatever opening the connection reported; the expected texts start with those of
    // DownloadGroupList.
    status.texts.clear();
    // No download yields -1, so finding it afterwards proves that a failed one left the count
    // alone.
    SetGroupCount(-1);
    GroupListPending = 1;

    EXPECT_EQ(DownloadGroupList(conn, status), c.complete);

    EXPECT_EQ(FileLines("group.lst"), c.file);
    EXPECT_EQ(status.texts, c.status);
    // The pending flag must be cleared after a failure as well as after a success.
    EXPECT_EQ(GroupListPending.load(), 0);
    // The count is in lines of the file, not groups: the five names of the first case give 7, with
    // the status code and the closing dot.
    EXPECT_EQ(QueryGroupCount(), c.complete ? static_cast<int>(c.file.size()) : -1);
    // One command only, so a refused or broken list is not asked for again.
    EXPECT_EQ(srv.commands(), Lines{"list"});
  }
  // The limit is a global shared with the other tests in this process.
  nntp::ServerReplyTimeLimitMs = nntp::kReplyTimeLimitMs;
}

Lines LoadedNames() {
  Lines names;
  for (LONG i = 0; i < AllGroupsList.count; ++i) {
    // Checked for every loaded name: refs and names must agree index by index after a read.
    EXPECT_EQ(AllGroupsList.refs[i], AllGroupsList.names[i]);
    names.emplace_back(AllGroupsList.names[i]);
  }
  return names;
}

TEST(GroupListFile, TakesWordsWithADotAndMoreThanThreeCharactersAfterTheFirstLine) {
  // Three characters short of the limit, so that "tw." in front fills it exactly and "tw.x"
  // exceeds it by one.
  const std::string longest(kAllGroupNameChars - 3, 'n');
  // In the first case "junk", "control" and "abcd" fail for want of a dot and "a.b" for having
  // only three characters, while "ab.c" just passes. A file without its closing dot or last
  // newline still yields its final word.
  const struct {
    const char* what;
    std::string text;
    Lines names;
  } cases[] = {
      {"the words the download writes", "215\ntw.a\njunk\ncontrol\na.b\nab.c\nabcd\n.\n",
       {"tw.a", "ab.c"}},
      {"the first line is the status code, whatever it holds", "tw.first\ntw.second\n.\n",
       {"tw.second"}},
      {"several words on a line", "215\ntw.x tw.y\ttw.z\n.\n", {"tw.x", "tw.y", "tw.z"}},
      {"131 characters are a name, 132 are passed over",
       "215\ntw." + longest + "\ntw.x" + longest + "\ntw.after\n.\n", {"tw." + longest, "tw.after"}},
      {"a file cut short", "215\ntw.a\ntw.b", {"tw.a", "tw.b"}},
      {"a first line longer than a reading piece", std::string(3000, 'x') + ".y\ntw.a\n.\n",
       {"tw.a"}},
      {"a name across the end of a reading piece",
       "215\n" + std::string(1020, ' ') + "tw.spanning.name\n.\n", {"tw.spanning.name"}},
      {"only a status line", "215\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppSandbox sandbox;
    WriteText("group.lst", c.text);
    // AllGroupsList is global and each read replaces its content, so no case sees the names of the
    // one before.
    const GroupListRead read = ReadGroupListFile("group.lst");
    EXPECT_EQ(LoadedNames(), c.names);
    EXPECT_EQ(read.names, static_cast<LONG>(c.names.size()));
    EXPECT_FALSE(read.truncated);
  }
}

TEST(GroupListFile, AMissingFileEmptiesTheList) {
  AppSandbox sandbox;
  WriteText("group.lst", "215\ntw.a\n.\n");
  // Fills the list first, so that the zero below comes from the missing file and not from a list
  // that was empty anyway.
  ASSERT_EQ(ReadGroupListFile("group.lst").names, 1);
  const GroupListRead read = ReadGroupListFile("missing.lst");
  EXPECT_EQ(read.names, 0);
  EXPECT_EQ(AllGroupsList.count, 0);
}

TEST(GroupListFile, KeepsTheFirstNamesWhenThereAreMoreThanTheTableHolds) {
  AppSandbox sandbox;
  // Two names too many, so the table is full before the file ends.
  const int total = static_cast<int>(kMaxAllGroups) + 2;
  std::string text = "215\n";
  for (int i = 1; i <= total; ++i) text += GroupName(i) + "\n";
  WriteText("group.lst", text + ".\n");

  const GroupListRead read = ReadGroupListFile("group.lst");

  EXPECT_TRUE(read.truncated);
  // The result counts the names kept, not those found in the file.
  EXPECT_EQ(read.names, static_cast<LONG>(kMaxAllGroups));
  ASSERT_EQ(AllGroupsList.count, static_cast<LONG>(kMaxAllGroups));
  EXPECT_EQ(std::string(AllGroupsList.names[0]), GroupName(1));
  // The last slot holds the name of that same rank, so the surplus was dropped from the end and
  // overwrote nothing.
  EXPECT_EQ(std::string(AllGroupsList.names[kMaxAllGroups - 1]),
            GroupName(static_cast<int>(kMaxAllGroups)));
}

}  // namespace
