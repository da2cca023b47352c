// Opening a 25,000-article group, against the floor of reading the same
// three XHDR replies with a bare client over the same loopback; once in
// clear and once over TLS from the first byte, each against its own floor.
//
// TideWell's run: connect, the three XHDR replies into header.txt, the
// threaded sort, the table, the list filled, 20 kill patterns of which a few
// match thousands of items. Both are timed side by side in several rounds;
// the ratio is of the medians. The resident memory added by the first load
// is printed too. Over TLS the floor reads over TLS as well, so tls_ratio
// shows what the encrypted path adds beyond TLS itself.
#include "shell/flags.h"
#include "app/main_window.h"
#include "articles/header_worker.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/socket.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "resources/resources.h"
#include "support/app_sandbox.h"
#include "support/inn_server.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kArticles = 25000;
constexpr int kRounds = 5;
constexpr int kLoadWaitMs = 120'000;
constexpr int kReadTimeoutMs = 60'000;
constexpr int kLineBytes = 1000;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident set size in kB, from the kernel's account of this process.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    std::getline(status, key);
  }
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The floor: connect, select the group, read the three replies line by line
// and throw them away. Returns the data lines read, or -1.
long BareClient(const InnServer& inn, bool tls) {
  std::vector<NetAddress> addrs;
  SocketStream s;
  if (!ResolveHost(InnServer::kHost, addrs) || addrs.empty() ||
      !s.connect(addrs[0], static_cast<USHORT>(tls ? inn.tlsPort() : inn.port())))
    return -1;
  TlsPeer peer;
  if (tls && (s.startTls(InnServer::kHost, peer) != TlsResult::Ok || !peer.trusted)) return -1;
  s.setReadTimeout(kReadTimeoutMs);
  char line[kLineBytes];
  if (!s.readLine(line, sizeof line)) return -1;
  s.printf("group %s\r\n", InnServer::kBigGroup);
  s.flush();
  if (!s.readLine(line, sizeof line)) return -1;
  long lines = 0;
  for (const char* header : {"subject", "from", "lines"}) {
    s.printf("xhdr %s 0-\r\n", header);
    s.flush();
    if (!s.readLine(line, sizeof line) || line[0] != '2') return -1;
    while (s.readLine(line, sizeof line) && std::string(line) != ".\r\n") ++lines;
  }
  s.printf("quit\r\n");
  s.flush();
  return lines;
}

void CreateChildrenOnly(HWND hwndMain) {
  LoadPopupMenus(hwndMain);
  CreateMainWindowChildren(hwndMain);
  LoadDecodePictureFrames(hwndMain);
}

HWND CreateMainWindow() {
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  RegisterProgramResources();
  WinRegisterClass(hab, "TideWellBench", MainWindowProc, CS_SIZEREDRAW, 0);
  MainWindowCreateOverride = CreateChildrenOnly;
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_SHELLPOSITION | FCF_ICON;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TideWellBench", "TideWell", 0, NULLHANDLE,
                                  100, &client);
  WinSetWindowPos(frame, HWND_TOP, 50, 50, 900, 700, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  pmtest::RunFor(50);
  return client;
}

// 20 patterns: most match nothing, a few match thousands of items (an
// author in a quarter of the articles, two subject words in a seventh each).
void SetKillPatterns() {
  std::vector<std::string> patterns = {"CAROL@EXAMPLE", "thread 5", "Thread 7"};
  for (int k = static_cast<int>(patterns.size()); k < 20; ++k)
    patterns.push_back("no such author " + std::to_string(k));
  for (const std::string& p : patterns)
    WinSendMsg(KillListBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(p.c_str()));
}

// One open of the group as the user does it; the time until the worker ends.
double OpenGroup(HWND hwndMain, const std::string& server) {
  std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", server.c_str());
  const Clock::time_point start = Clock::now();
  WinSendMsg(ArticleListBox, LM_DELETEALL, 0, 0);
  SetCurrentGroup(InnServer::kBigGroup);
  if (!StartHeaderWorker(hwndMain)) return -1;
  if (!pmtest::RunUntil([] { return HeaderBusy == 0; }, kLoadWaitMs)) return -1;
  return MsSince(start);
}

}  // namespace

int main() {
  InnServer inn(InnServer::Options{kArticles, false});
  if (!inn.available()) {
    std::printf("header skipped: %s\n", inn.skipReason().c_str());
    return 1;
  }
  // The instance's test CA stands for a public one.
  ::setenv(kExtraCaFileVariable, inn.tlsCaFile().c_str(), 1);
  AppSandbox sandbox;
  pmtest::EnsureApplication();
  const HWND hwndMain = CreateMainWindow();
  settings.sortMethod = SortThreaded;
  Connected = 1;
  AppendSubscribedGroup(InnServer::kBigGroup, 0);
  SetKillPatterns();

  // Warm the server's caches and our code paths once before anything counts.
  const long bareLines = BareClient(inn, false);
  if (bareLines < 0 || BareClient(inn, true) != bareLines) {
    std::printf("header failed: the bare client could not read the replies\n");
    return 1;
  }
  const long rssBefore = ResidentKb();
  // Index 0 in clear, 1 over TLS.
  std::vector<double> ours[2], floor[2];
  long rssAdded = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int tls = 0; tls < 2; ++tls) {
      Clock::time_point start = Clock::now();
      if (BareClient(inn, tls) != bareLines) {
        std::printf("header failed: the bare client read a different reply\n");
        return 1;
      }
      floor[tls].push_back(MsSince(start));
      const double ms = OpenGroup(hwndMain, tls ? inn.tlsServer() : inn.server());
      if (ms < 0 || articleCount.load() != kArticles) {
        std::printf("header failed: the load did not finish with %d articles\n", kArticles);
        return 1;
      }
      ours[tls].push_back(ms);
      if (round == 0 && tls == 0) rssAdded = ResidentKb() - rssBefore;
      std::printf("round %d%s: bare %.1f ms, tidewell %.1f ms\n", round + 1, tls ? " (TLS)" : "",
                  floor[tls].back(), ms);
    }
  }
  const LONG shown = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0));
  const double ratio = Median(ours[0]) / Median(floor[0]);
  const double tlsRatio = Median(ours[1]) / Median(floor[1]);
  std::printf("header ratio=%.2f ours_ms=%.1f floor_ms=%.1f articles=%d listed=%d rss_added_mb=%.1f "
              "rss_mb=%.1f tls_ratio=%.2f tls_ours_ms=%.1f tls_floor_ms=%.1f\n",
              ratio, Median(ours[0]), Median(floor[0]), kArticles, static_cast<int>(shown),
              rssAdded / 1024.0, ResidentKb() / 1024.0, tlsRatio, Median(ours[1]),
              Median(floor[1]));
  return 0;
}
