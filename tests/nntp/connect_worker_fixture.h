// The windows ConnectWorker writes to, in a start directory of the test's
// own, and a news server script that answers as a reader server would.
#pragma once
#include "shell/flags.h"
#include "app/main_window.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "nntp/connect_worker.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "support/app_sandbox.h"

#include "connection_test_helpers.h"

#include "support/program_files.h"
#include "support/scripted_nntp.h"
#include "support/stand_in_main_window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace connecttest {

using twtest::ReadTextFile;
using twtest::WriteTextFile;

constexpr int kWorkerWaitMs = 30'000;

// A queued article in the form the compose window stores it. The body holds
// a line that a long line's end would make look like a terminator, and a
// stuffed dot.
inline std::string QueuedMessage(int n, const std::string& group = "tw.test.empty") {
  const std::string id = std::to_string(n);
  return "Path: tester\r\n"
         "From: tester@example.invalid (Tester)\r\n"
         "Newsgroups: " + group + "\r\n"
         "Subject: queued message " + id + "\r\n"
         "Distribution: local\r\n"
         "X-Newsreader: TideWell\r\n"
         "\r\n"
         "\r\n"
         "body of message " + id + "\r\n" +
         std::string(999, 'x') + ".\r\n"
         "..\r\n"
         ".\r\n";
}

using Reply = ScriptedNntpServer::Reply;

// The rules of a reader server: the GROUP replies of the groups it carries
// ("411 no such group" for the others) and the login exchange.
inline void AnswerAsAReader(ScriptedNntpServer& srv,
                            const std::map<std::string, std::string>& groups,
                            const std::string& passReply = "281 ok") {
  for (const auto& [name, reply] : groups) srv.onCommand("group " + name, Reply{reply});
  srv.on("group ", Reply{"411 no such group"});
  srv.on("authinfo user ", Reply{"381 password please"});
  srv.on("authinfo pass ", Reply{passReply});
}

// The articles the server took, each as the queue stores it, terminator
// included.
inline std::vector<std::string> ArticlesTaken(const ScriptedNntpServer& srv) {
  std::vector<std::string> articles = srv.articles();
  for (std::string& a : articles) a += ".\r\n";
  return articles;
}

// A main window with the status line and the subscribed list, the flags at
// their start values, and a start directory of its own made current.
class ConnectWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<AppSandbox>();
    main_ = twtest::CreateStandInMainWindow("ConnectTestMain", WinDefWindowProc, 0);
    ASSERT_NE(main_, NULLHANDLE);
    MainWindow = main_;
    StatusLine = WinCreateWindow(main_, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 300, 20, main_,
                                 HWND_TOP, 10, nullptr, nullptr);
    SubscribedListBox = WinCreateWindow(main_, WC_LISTBOX, "", WS_VISIBLE, 0, 20, 300, 300, main_,
                                        HWND_TOP, 11, nullptr, nullptr);
    ASSERT_NE(StatusLine, NULLHANDLE);
    ASSERT_NE(SubscribedListBox, NULLHANDLE);
    Connected = 0;
    OnlineMode = 1;
    ConnectStarted = 0;
    GroupsBusy = 0;
    ConnectActive = 0;
    settings = Settings{};
    {
      SubscribedTableGuard guard;
      subscribedCount = 0;
    }
    pmtest::ClearExpectations();
    pmtest::ClearShown();
    ostest::SetSilentBeeps(true);
    ostest::ClearBeeps();
  }

  void TearDown() override {
    EXPECT_EQ(pmtest::ClearExpectations(), 0) << "a message box that was expected never came";
    WinDestroyWindow(main_);
    MainWindow = StatusLine = SubscribedListBox = NULLHANDLE;
    sandbox_.reset();
  }

  // Starts a run as the commands do and waits for its end.
  void RunConnectWorker() {
    StartConnectWorker(MainWindow);
    ASSERT_TRUE(pmtest::RunUntil([] { return ConnectActive.load() == 0; }, kWorkerWaitMs));
  }

  static std::string Status() {
    char text[256] = {};
    WinQueryWindowText(StatusLine, sizeof text, text);
    return text;
  }

  static std::vector<std::string> Items() {
    std::vector<std::string> items;
    const LONG n = LONGFROMMR(WinSendMsg(SubscribedListBox, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      char text[180] = {};
      WinSendMsg(SubscribedListBox, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(i), 180),
                 MPFROMP(text));
      items.emplace_back(text);
    }
    return items;
  }

  static std::vector<LONG> Marks(int index) {
    SubscribedTableGuard guard;
    const SubscribedGroup& g = SubscribedTable[index];
    return std::vector<LONG>(g.readMarks, g.readMarks + g.readMarkCount);
  }

  static void UseServer(const std::string& address) {
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", address.c_str());
  }

  std::unique_ptr<AppSandbox> sandbox_;
  HWND main_ = NULLHANDLE;
};

}  // namespace connecttest
