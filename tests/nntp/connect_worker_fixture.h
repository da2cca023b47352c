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

#include "scripted_server.h"
#include "support/program_files.h"
#include "support/stand_in_main_window.h"

#include <gtest/gtest.h>

#include <functional>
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

// What a reader server answers, per command. Articles sent after a 340 are
// kept whole, terminator included.
struct NewsScript {
  std::string greeting = "200 test server ready\r\n";
  std::map<std::string, std::string> groups;  // name -> reply line
  std::string passReply = "281 ok\r\n";
  struct Post {
    std::string postReply;   // to "post"
    std::string afterText;   // after the article; empty: the server hangs up
  };
  std::vector<Post> posts;
  // Run when the server has a GROUP command, before it answers.
  std::function<void(const std::string& name)> onGroup;
  // Run when the server has the POST command of article `index`.
  std::function<void(int index)> onPost;

  std::vector<std::string> articles;  // filled by the server

  void play(nntptest::Peer& p, nntptest::ScriptedServer& s) {
    if (!greeting.empty()) p.send(greeting);
    std::size_t nextPost = 0;
    for (;;) {
      const std::string cmd = s.command(p);
      if (cmd.empty()) return;
      if (cmd.rfind("group ", 0) == 0) {
        const std::string name = cmd.substr(6, cmd.size() - 8);
        if (onGroup) onGroup(name);
        auto it = groups.find(name);
        p.send(it != groups.end() ? it->second : "411 no such group\r\n");
      } else if (cmd.rfind("authinfo user ", 0) == 0) {
        p.send("381 password please\r\n");
      } else if (cmd.rfind("authinfo pass ", 0) == 0) {
        p.send(passReply);
      } else if (cmd == "post\r\n" && nextPost < posts.size()) {
        const Post post = posts[nextPost];
        if (onPost) onPost(static_cast<int>(nextPost));
        ++nextPost;
        p.send(post.postReply);
        if (post.postReply.rfind("34", 0) != 0) continue;
        std::string article, line;
        do {
          line = p.readLine();
          article += line;
        } while (!line.empty() && line != ".\r\n");
        articles.push_back(article);
        if (post.afterText.empty()) return;
        p.send(post.afterText);
      } else if (cmd == "quit\r\n") {
        p.send("205 bye\r\n");
        return;
      } else {
        p.send("500 what?\r\n");
      }
    }
  }
};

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
