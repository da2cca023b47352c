// Opening a group of 25,000 and one of 100,000 articles (of which the newest
// 25,000 are loaded), each read two ways against the floor of a bare client
// reading the same replies over the same loopback:
//   - three XHDR replies (as from a server without an overview), against a
//     bare client reading the three replies;
//   - one OVER reply, against a bare client reading it.
//
// TideWell's run: connect, the replies into header.txt, the threaded sort,
// the table, the list filled, 20 kill patterns of which a few match
// thousands of items. Ours and the floor are timed side by side in several
// rounds; each ratio is of the medians. A server that refused STARTTLS is
// not asked again in the run, so the rounds (like every load after a user's
// first) do not pay INN's refusal; first_ms is the first load of the run,
// which does. Printed too: the resident memory
// added by the first load (an overview load of 25,000 articles), what
// keeping the References costs, measured on the converter alone, and the
// overview path on 25,000 articles over TLS from the first byte against a
// floor that reads over TLS as well (tls_ratio: what the encrypted path adds
// beyond TLS itself).
#include "shell/flags.h"
#include "app/main_window.h"
#include "articles/header_worker.h"
#include "articles/overview_sections.h"
#include "data/article_references.h"
#include "data/article_table.h"
#include "data/settings.h"
#include "data/subscribed_table.h"
#include "platform/os/socket.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "resources/resources.h"
#include "support/app_sandbox.h"
#include "support/inn_server.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kGroupSizes[] = {25000, 100000};
constexpr int kLoaded = 25000;
constexpr int kRounds = 7;
constexpr int kConverterRounds = 7;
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

// Which replies a load reads.
enum class Way { Xhdr, Overview };

// The floor: connect, select the group, ask for the newest kLoaded articles
// as the loader does, read the replies line by line and throw them away (or
// keep them in `kept`). Returns the data lines read, or -1.
long BareClient(const InnServer& inn, Way way, bool tls = false, std::vector<std::string>* kept = nullptr) {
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
  long count = 0, low = 0, high = 0;
  if (!s.readLine(line, sizeof line) || std::sscanf(line, "%*d %ld %ld %ld", &count, &low, &high) != 3)
    return -1;
  const long first = std::max(low, high - kLoaded + 1);
  std::vector<std::string> commands;
  if (way == Way::Xhdr) {
    for (const char* header : {"subject", "from", "lines"})
      commands.push_back("xhdr " + std::string(header) + " " + std::to_string(first) + "-");
  } else {
    commands.push_back("over " + std::to_string(first) + "-" + std::to_string(high));
  }
  long lines = 0;
  for (const std::string& command : commands) {
    s.printf("%s\r\n", command.c_str());
    s.flush();
    if (!s.readLine(line, sizeof line) || line[0] != '2') return -1;
    while (s.readLine(line, sizeof line) && std::strcmp(line, ".\r\n") != 0) {
      ++lines;
      if (kept) kept->emplace_back(line);
    }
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
  if (!pmtest::RunUntilFlag(HeaderBusy, 0, kLoadWaitMs)) return -1;
  return MsSince(start);
}

struct Figures {
  double ours = 0, floor = 0;
  double ratio() const { return ours / floor; }
};

struct GroupFigures {
  int articles;
  Figures xhdr, overview, overviewTls;
};

// One way of reading, in clear or over TLS.
struct Mode {
  Way way;
  bool tls;
};

// Interleaved rounds of the bare client and TideWell in each mode (over TLS
// too when `tls`). False with a message when a load or a bare read failed.
bool MeasureGroup(const InnServer& inn, HWND hwndMain, bool tls, GroupFigures& out) {
  std::vector<Mode> modes = {{Way::Xhdr, false}, {Way::Overview, false}};
  if (tls) modes.push_back({Way::Overview, true});
  std::vector<std::vector<double>> ours(modes.size()), floor(modes.size());
  std::vector<long> bareLines(modes.size());
  for (std::size_t m = 0; m < modes.size(); ++m) {
    bareLines[m] = BareClient(inn, modes[m].way, modes[m].tls);  // warms the server's caches
    if (bareLines[m] < 0) {
      std::printf("header failed: the bare client could not read the replies\n");
      return false;
    }
  }
  for (int round = 0; round < kRounds; ++round) {
    std::printf("%d articles, round %d:", out.articles, round + 1);
    for (std::size_t m = 0; m < modes.size(); ++m) {
      Clock::time_point start = Clock::now();
      if (BareClient(inn, modes[m].way, modes[m].tls) != bareLines[m]) {
        std::printf("header failed: the bare client read a different reply\n");
        return false;
      }
      floor[m].push_back(MsSince(start));
      HeaderOverviewAllowed = modes[m].way == Way::Overview ? 1 : 0;
      const double ms = OpenGroup(hwndMain, modes[m].tls ? inn.tlsServer() : inn.server());
      if (ms < 0 || articleCount.load() != kLoaded) {
        std::printf("header failed: the load did not finish with %d articles\n", kLoaded);
        return false;
      }
      ours[m].push_back(ms);
      std::printf(" %s%s bare %.1f ms, tidewell %.1f ms;", modes[m].way == Way::Xhdr ? "xhdr" : "over",
                  modes[m].tls ? " (TLS)" : "", floor[m].back(), ms);
    }
    std::printf("\n");
  }
  out.xhdr = {Median(ours[0]), Median(floor[0])};
  out.overview = {Median(ours[1]), Median(floor[1])};
  if (tls) out.overviewTls = {Median(ours[2]), Median(floor[2])};
  return true;
}

// The converter alone on a captured OVER reply, with and without keeping the
// References: the time each takes (median ms) and the store's memory.
void MeasureReferences(const std::vector<std::string>& reply, double& withMs, double& withoutMs,
                       std::size_t& bytes) {
  std::vector<double> with, without;
  for (int round = 0; round < kConverterRounds; ++round) {
    for (bool keep : {true, false}) {
      ArticleReferences references;
      const Clock::time_point start = Clock::now();
      {
        TextFile out("converter.txt", TextFile::Write);
        OverviewSections sections(nntp::DefaultOverviewFormat(), out, keep ? &references : nullptr);
        for (const std::string& line : reply) sections.take(line);
        sections.finish();
      }
      (keep ? with : without).push_back(MsSince(start));
      if (keep) bytes = references.bytes();
    }
  }
  withMs = Median(with);
  withoutMs = Median(without);
}

}  // namespace

int main() {
  AppSandbox sandbox;
  pmtest::EnsureApplication();
  const HWND hwndMain = CreateMainWindow();
  settings.sortMethod = SortThreaded;
  Connected = 1;
  AppendSubscribedGroup(InnServer::kBigGroup, 0);
  SetKillPatterns();

  std::vector<GroupFigures> groups;
  long rssAdded = 0;
  std::size_t referencesBytes = 0;
  double withReferencesMs = 0, withoutReferencesMs = 0, firstMs = 0;
  for (int size : kGroupSizes) {
    InnServer inn(InnServer::Options{size, false});
    if (!inn.available()) {
      std::printf("header skipped: %s\n", inn.skipReason().c_str());
      return 1;
    }
    // The instance's test CA stands for a public one.
    ::setenv(kExtraCaFileVariable, inn.tlsCaFile().c_str(), 1);
    const bool first = groups.empty();
    if (first) {
      // The first load of the process, read from the overview.
      std::vector<std::string> reply;
      if (BareClient(inn, Way::Overview, false, &reply) < 0) {
        std::printf("header failed: the bare client could not read the overview\n");
        return 1;
      }
      const long rssBefore = ResidentKb();
      HeaderOverviewAllowed = 1;
      firstMs = OpenGroup(hwndMain, inn.server());
      if (firstMs < 0) {
        std::printf("header failed: the first load did not finish\n");
        return 1;
      }
      rssAdded = ResidentKb() - rssBefore;
      MeasureReferences(reply, withReferencesMs, withoutReferencesMs, referencesBytes);
    }
    GroupFigures figures{size, {}, {}, {}};
    if (!MeasureGroup(inn, hwndMain, first, figures)) return 1;
    groups.push_back(figures);
  }
  const LONG shown = LONGFROMMR(WinSendMsg(ArticleListBox, LM_QUERYITEMCOUNT, 0, 0));
  const GroupFigures& small = groups[0];
  const GroupFigures& big = groups[1];
  std::printf("header-xhdr ratio=%.2f ratio_100k=%.2f ours_ms=%.1f floor_ms=%.1f ours_100k_ms=%.1f "
              "floor_100k_ms=%.1f\n",
              small.xhdr.ratio(), big.xhdr.ratio(), small.xhdr.ours, small.xhdr.floor, big.xhdr.ours,
              big.xhdr.floor);
  std::printf("header ratio=%.2f ratio_100k=%.2f ours_ms=%.1f floor_ms=%.1f ours_100k_ms=%.1f "
              "floor_100k_ms=%.1f loaded=%d listed=%d rss_added_mb=%.1f rss_mb=%.1f references_mb=%.2f "
              "references_ms=%.1f tls_ratio=%.2f tls_ours_ms=%.1f tls_floor_ms=%.1f first_ms=%.1f\n",
              small.overview.ratio(), big.overview.ratio(), small.overview.ours, small.overview.floor,
              big.overview.ours, big.overview.floor, kLoaded, static_cast<int>(shown), rssAdded / 1024.0,
              ResidentKb() / 1024.0, referencesBytes / (1024.0 * 1024.0),
              withReferencesMs - withoutReferencesMs, small.overviewTls.ratio(), small.overviewTls.ours,
              small.overviewTls.floor, firstMs);
  return 0;
}
