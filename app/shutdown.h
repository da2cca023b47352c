// WM_CLOSE: what is saved and what is removed when the program ends.
#pragma once
#include "platform/types.h"

// The working files of the open group and the current article, removed at
// the end of every run from the current directory.
inline constexpr const char* kWorkingFiles[] = {"article.txt", "sort.txt", "header.txt",
                                                "head.txt",    "file.uue", "uu.tmp"};

MRESULT OnClose(HWND hwndMain);
