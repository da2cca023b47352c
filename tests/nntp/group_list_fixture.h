// The whole main window for the group-list, subscribe and Find Group tests,
// with helpers to read its lists back and to wait for the workers.
#pragma once
#include "app/main_window_fixture.h"

#include "shell/flags.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "nntp/group_list_loader.h"
#include "nntp/group_list_worker.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "resources/command_ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace grouptest {

using Lines = std::vector<std::string>;

constexpr int kWorkerWaitMs = 60'000;

inline void WriteText(const char* name, const std::string& text) {
  TextFile f(name, TextFile::Write);
  f.puts(text.c_str());
}

// The logical text of a file as the program reads it; "" when it is missing.
inline std::string ReadText(const char* name) {
  TextFile f(name, TextFile::Read);
  std::string text;
  char buf[4096];
  while (f.gets(buf, sizeof buf)) text += buf;
  return text;
}

class GroupListWindowTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    DosDelete("group.lst");
    DosDelete("group.sub");
    settings = Settings{};
    {
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    ostest::SetSilentBeeps(true);
    ostest::ClearBeeps();
  }

  static void UseServer(const std::string& address) {
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", address.c_str());
  }

  static Lines Items(HWND list) {
    Lines items;
    const LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      char text[180] = {};
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(i), 180), MPFROMP(text));
      items.emplace_back(text);
    }
    return items;
  }

  std::string Status() { return Text(StatusLine); }

  // Until the download, the hand-over to the loader and the load are over.
  static void WaitForGroupLists() {
    ASSERT_TRUE(pmtest::RunUntil(
        [] {
          return GroupListActive.load() == 0 && GroupListLoadsActive.load() == 0 &&
                 GroupsBusy.load() == 0;
        },
        kWorkerWaitMs));
    pmtest::RunFor(20);
  }

  void Refresh() {
    pmtest::ExpectMessageBox("Re-Load Newsgroups", MBID_YES);
    Command(CMD_REFRESH_GROUP_LIST);
    WaitForGroupLists();
  }

  static void WaitForSubscription() {
    ASSERT_TRUE(pmtest::RunUntil([] { return SubscribeIdle.load() == 1; }, kWorkerWaitMs));
    pmtest::RunFor(20);
  }
};

}  // namespace grouptest
