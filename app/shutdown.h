// WM_CLOSE: what is saved and what is removed when the program ends.
#pragma once
#include "platform/types.h"

// The working files of the open group and the current article, removed at
// the end of every run from the current directory.
inline constexpr const char* kWorkingFiles[] = {"article.txt", "sort.txt", "header.txt",
                                                "head.txt",    "file.uue", "uu.tmp"};

MRESULT OnClose(HWND hwndMain);

// Saves group.sub and news.rc (only group.sub when its last save failed,
// unless `always`). A save that fails is shown in a box that names the
// files not saved and lets the user try again or go on without them.
void SaveUserFiles(HWND hwndMain, bool always);
