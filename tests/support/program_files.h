// Files as the program reads and writes them (text mode), and a list box read
// back item by item: what the tests of its windows and workers compare.
#pragma once
#include <string>
#include <vector>

#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

namespace twtest {

// The logical text of a file; "" when it is missing.
inline std::string ReadTextFile(const char* name) {
  TextFile f(name, TextFile::Read);
  std::string text;
  char buf[4096];
  while (f.gets(buf, sizeof buf)) text += buf;
  return text;
}

inline void WriteTextFile(const char* name, const std::string& text) {
  TextFile f(name, TextFile::Write);
  f.puts(text.c_str());
}

// Every item of `list`, in order.
inline std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  const LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < n; ++i) {
    char text[1000] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(i), sizeof text), MPFROMP(text));
    items.emplace_back(text);
  }
  return items;
}

}  // namespace twtest
