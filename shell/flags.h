// Flags shared between the main window and the workers. Each is one integer,
// read and written without a lock; who sets and who clears each is fixed.
#pragma once
#include <atomic>

// Online or offline reading; the compose window posts now or queues.
inline std::atomic<int> Connected{0};
// ConnectWorker goes online (1) or offline (0).
inline std::atomic<int> OnlineMode{1};
// Set by the first ConnectWorker run; subscribing is refused before it.
inline std::atomic<int> ConnectStarted{0};
// The group lists are being rebuilt; the groups-panel switch is refused.
inline std::atomic<int> GroupsBusy{0};
// Prints handed to the spooler whose answer has not come; each print's
// thread counts itself in and out.
inline std::atomic<int> PrintsRunning{0};
// A header load runs; opening another group is refused.
inline std::atomic<int> HeaderBusy{0};
// The panes being filled, one bit each: the header load's article list and
// the article fetch's view. Each worker sets and clears only its own bit, so
// the one that ends first leaves the other's pane covered; the placeholder
// list stands in for a pane while its bit is set. 0: nothing is filled.
inline std::atomic<int> ViewBusy{0};
constexpr int kViewBusyArticleView = 1;
constexpr int kViewBusyArticleList = 2;
// No subscription runs.
inline std::atomic<int> SubscribeIdle{1};
// A downloaded group list waits to be loaded into the all-groups list.
inline std::atomic<int> GroupListPending{1};
// The all-groups list holds the server's groups; Find Group needs it.
inline std::atomic<int> AllGroupsLoaded{0};
// Which list fills the groups panel: subscribed (1) or all groups (0).
inline std::atomic<int> ShowSubscribed{1};
// A decode worker runs.
inline std::atomic<int> DecodeBusy{0};
inline std::atomic<int> DecodePaused{0};
inline std::atomic<int> DecodeAbort{0};
// Shutdown rewrites group.sub and news.rc.
inline std::atomic<int> SaveOnExit{0};
// 1 when the start found another program running in the user directory: the
// run then ends without saving or removing anything there.
inline std::atomic<int> AnotherInstanceRunning{0};
