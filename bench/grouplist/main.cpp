// Downloading the list of all groups from INN and loading it into
// AllGroupsListBox, timed against a bare client that only reads the same
// LIST reply to its end, round by round in one run.
//
// Prints "grouplist ratio=R ours_ms=A floor_ms=B ..." where R = A / B, each
// the median of its rounds. Target: R <= 2.
#include "shell/flags.h"
#include "app/main_window.h"
#include "data/settings.h"
#include "nntp/group_list_loader.h"
#include "nntp/group_list_worker.h"
#include "platform/os/services.h"
#include "platform/pm/pm.h"
#include "platform/pm/testhook.h"
#include "resources/resources.h"
#include "support/app_sandbox.h"
#include "support/inn_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kWaitMs = 120'000;
constexpr char kClass[] = "TideWellBench";

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The floor: connect, read the greeting, send LIST and read the reply to its
// closing line, counting the lines that carry a listable name. Returns the
// milliseconds taken, or a negative number when the exchange failed.
double BareList(int port, long& names) {
  const double start = NowMs();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  std::string pending;
  char buf[65536];
  bool greeted = false, done = false;
  names = 0;
  bool atLineStart = true;
  std::string word;
  while (!done) {
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !done; ++i) {
      const char c = buf[i];
      if (!greeted) {
        if (c == '\n') {
          greeted = true;
          static const char kList[] = "list\r\n";
          if (::send(fd, kList, sizeof kList - 1, 0) != sizeof kList - 1) done = true;
          // The status line of the reply is skipped as the first "line".
          atLineStart = false;
          word = "status";
        }
        continue;
      }
      if (c == '\n') {
        if (word == ".") done = true;
        else if (word.size() > 3 && word.find('.') != std::string::npos) ++names;
        word.clear();
        atLineStart = true;
        continue;
      }
      if (atLineStart) {
        if (c == ' ' || c == '\r') atLineStart = false;
        else word.push_back(c);
      }
    }
  }
  ::send(fd, "quit\r\n", 6, 0);
  ::close(fd);
  return done ? NowMs() - start : -1;
}

void CreateChildren(HWND hwndMain) { CreateMainWindowChildren(hwndMain); }

bool GroupListsIdle() {
  return GroupListActive.load() == 0 && GroupListLoadsActive.load() == 0 && GroupsBusy.load() == 0;
}

// Ours: from the start of the download until the loader has filled the
// list. Returns the milliseconds taken and the items listed.
double OurList(long& items) {
  DosDelete("group.lst");
  WinSendMsg(AllGroupsListBox, LM_DELETEALL, 0, 0);
  pmtest::RunFor(20);
  GroupsBusy = 1;
  const double start = NowMs();
  StartGroupListWorker(MainWindow);
  if (!pmtest::RunUntil(GroupListsIdle, kWaitMs)) return -1;
  const double took = NowMs() - start;
  items = LONGFROMMR(WinSendMsg(AllGroupsListBox, LM_QUERYITEMCOUNT, 0, 0));
  return took;
}

}  // namespace

int main() {
  AppSandbox sandbox;
  InnServer::Options options;
  options.bigGroups = true;
  InnServer inn(options);
  if (!inn.available()) {
    std::fprintf(stderr, "grouplist: no INN server: %s\n", inn.skipReason().c_str());
    return 1;
  }

  pmtest::EnsureApplication();
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  RegisterProgramResources();
  WinRegisterClass(hab, kClass, MainWindowProc, CS_SIZEREDRAW, 0);
  MainWindowCreateOverride = CreateChildren;
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_SHELLPOSITION;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClass, "TideWell", 0, NULLHANDLE, 100,
                                  &client);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 800, 600, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  pmtest::RunFor(50);
  std::snprintf(settings.newsServer, sizeof settings.newsServer, "%s", inn.server().c_str());

  std::vector<double> floors, ours;
  long names = 0, items = 0;
  for (int round = 0; round < kRounds; ++round) {
    const double floor = BareList(inn.port(), names);
    const double our = OurList(items);
    const long expected = std::min<long>(names, static_cast<long>(kMaxAllGroups));
    if (floor < 0 || our < 0 || items != expected) {
      std::fprintf(stderr, "grouplist: round %d failed (floor %.1f ms, ours %.1f ms, %ld of %ld)\n",
                   round + 1, floor, our, items, expected);
      return 1;
    }
    std::printf("round %d: floor %.1f ms, ours %.1f ms\n", round + 1, floor, our);
    std::fflush(stdout);
    floors.push_back(floor);
    ours.push_back(our);
  }
  WinDestroyWindow(frame);
  const double f = Median(floors), o = Median(ours);
  std::printf("grouplist ratio=%.2f ours_ms=%.1f floor_ms=%.1f names=%ld listed=%ld rounds=%d\n",
              o / f, o, f, names, items, kRounds);
  return 0;
}
