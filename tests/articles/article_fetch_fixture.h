// The whole main window for tests of the article fetch: a news server to
// fetch from, the current group and article, and the files and the view
// the fetch fills.
#pragma once
#include "app/main_window_fixture.h"
#include "articles/article_worker.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "support/program_files.h"

#include <cstdio>
#include <string>

namespace fetchtest {

using twtest::ReadTextFile;

constexpr int kWorkerWaitMs = 60'000;

// ArticleView's text, lines separated by CR LF.
inline std::string ViewText() {
  static char buffer[1 << 16];
  WinSendMsg(ArticleView, MLM_SETIMPORTEXPORT, MPFROMP(buffer), MPFROMLONG(sizeof buffer - 1));
  IPT start = 0;
  ULONG count = 0x7fffffff;
  const LONG n = LONGFROMMR(WinSendMsg(ArticleView, MLM_EXPORT, MPFROMP(&start), MPFROMP(&count)));
  return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

class ArticleFetchTest : public twtest::MainWindowTest {
 protected:
  void SetUp() override {
    twtest::MainWindowTest::SetUp();
    settings = Settings{};
    for (const char* f : {kHeadFileName, kArticleFileName}) DosDelete(f);
    WinSetWindowText(ArticleView, "");
  }

  void TearDown() override {
    // A fetch still running would write into the next test's windows.
    pmtest::RunUntil([] { return !ArticleWorkerActive(); }, kWorkerWaitMs);
    settings = Settings{};
    twtest::MainWindowTest::TearDown();
  }

  void UseServer(const std::string& server) {
    std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", server.c_str());
    Connected = 1;
  }

  // Asks for article `number` of `group` as the main window does, and waits
  // until every fetch has ended and its posts have arrived.
  bool Fetch(const char* group, const char* number) {
    SetCurrentGroup(group);
    SetCurrentArticle(number);
    StartArticleWorker(client_);
    return WaitForFetches();
  }

  bool WaitForFetches() {
    const bool ended = pmtest::RunUntil([] { return !ArticleWorkerActive(); }, kWorkerWaitMs);
    pmtest::RunFor(50);
    return ended;
  }

  bool Exists(const char* name) { return OsFileExists(name); }
};

}  // namespace fetchtest
