// The settings notebook: a modal dialog of four pages on which the user
// changes the settings, the signature and the web browser. Closing it asks
// whether to save; on Yes every page stores its controls and writes its file,
// in page order (the Network page stores its fields before the Preferences
// page writes news.rc).
#pragma once
#include "platform/types.h"

// Tells a page to store its controls into `settings` and write its file.
// Both parameters 0; the result is 0.
constexpr ULONG UM_SAVEPAGE = 0x100A;

inline constexpr const char* kSignatureFileName = "tidewell.sig";

// Opens the notebook modally, owned by `hwndMain`.
void OpenSettingsNotebook(HWND hwndMain);

MRESULT SettingsNotebookDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// The page procedures, one per page dialog.
MRESULT NetworkPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT UserPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT PreferencesPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ViewersPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

// A page whose file could not be written says so, naming the file; the new
// values stay in `settings` all the same.
void ReportFileNotSaved(HWND page, const char* fileName);
