// Stand-ins for the window calls of reader sources that also serve a list
// box or a status line (kill_file.cpp, thread_sort.cpp): the fuzz targets never call those functions, and
// linking without Qt keeps the targets small and quick to build.
#include <cstdlib>

#include "articles/kill_filter.h"
#include "platform/pm/pm.h"

MRESULT WinSendMsg(HWND, ULONG, MPARAM, MPARAM) { std::abort(); }
std::vector<std::string> QueryKillPatterns(HWND) { std::abort(); }
BOOL WinSetWindowText(HWND, PCSZ) { std::abort(); }
BOOL WinPostWindowText(HWND, PCSZ) { std::abort(); }
