// The notebook dialog: its page table, the tabs sized to their texts, the
// pages loaded at opening (or when a page that failed to load is turned to),
// and the save question on closing.
#include "settings/settings_notebook.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/pm/pm.h"
#include "resources/resource_ids.h"
#include "resources/settings_ids.h"

namespace {

constexpr const char* kSaveQuestion = "Do you wish to save changes?";
constexpr const char* kSaveCaption = "Save Settings?";
constexpr const char* kNotSavedCaption = "Settings File Not Saved";

// A major tab is this much wider than its widest text and this much higher
// than a line of the font; without font metrics it gets the fallback height.
constexpr LONG kTabExtraWidth = 10;
constexpr LONG kTabExtraHeight = 12;
constexpr LONG kTabFallbackHeight = 28;

struct SettingsPage {
  PFNWP procedure;
  HWND window;  // the loaded page dialog; none until it is loaded
  const char* statusText;
  const char* tabText;
  ULONG dialogId;
};

constexpr int kPageCount = 4;

// In tab order, which is also the order of saving.
constexpr SettingsPage kPageTable[kPageCount] = {
    {NetworkPageDlgProc, NULLHANDLE, "Network Settings", "~Network", DLG_SETTINGS_NETWORK},
    {UserPageDlgProc, NULLHANDLE, "User Settings", "~User", DLG_SETTINGS_USER},
    {PreferencesPageDlgProc, NULLHANDLE, "User Preferences", "~Preferences", DLG_SETTINGS_PREFERENCES},
    {ViewersPageDlgProc, NULLHANDLE, "Multimedia Viewers", "~Viewers", DLG_SETTINGS_VIEWERS},
};

// One opening of the notebook: its pages, built afresh each time.
struct NotebookRun {
  SettingsPage pages[kPageCount];
};

void SizeTabs(HWND book, const NotebookRun& run) {
  LONG width = 0;
  LONG height = kTabFallbackHeight;
  const HPS hps = WinGetPS(book);
  for (const SettingsPage& page : run.pages) {
    POINTL box[TXTBOX_COUNT] = {};
    if (GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(page.tabText)), page.tabText, TXTBOX_COUNT, box))
      width = std::max(width, box[TXTBOX_CONCAT].x);
  }
  FONTMETRICS metrics{};
  if (GpiQueryFontMetrics(hps, sizeof metrics, &metrics)) height = metrics.lMaxBaselineExt + kTabExtraHeight;
  WinReleasePS(hps);
  const SHORT tabHeight = static_cast<SHORT>(height);
  WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(static_cast<SHORT>(width + kTabExtraWidth), tabHeight),
             MPFROMSHORT(BKA_MAJORTAB));
  WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(0, tabHeight), MPFROMSHORT(BKA_MINORTAB));
}

// The page's dialog, a child of the notebook dialog owned by the notebook
// control, becomes the page's window.
void LoadPage(HWND dlg, HWND book, ULONG pageId, SettingsPage& page) {
  page.window = WinLoadDlg(dlg, book, page.procedure, NULLHANDLE, page.dialogId, nullptr);
  if (page.window) WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(static_cast<LONG>(pageId)), page.window);
}

void InitNotebook(HWND dlg, NotebookRun* run) {
  const HWND book = WinWindowFromID(dlg, DID_SETTINGS_NOTEBOOK);
  WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_FIELDBACKGROUND),
             MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX));
  SizeTabs(book, *run);
  for (SettingsPage& page : run->pages) {
    const ULONG pageId = ULONGFROMMP(WinSendMsg(
        book, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, BKA_LAST)));
    const MPARAM id = MPFROMLONG(static_cast<LONG>(pageId));
    WinSendMsg(book, BKM_SETSTATUSLINETEXT, id, MPFROMP(page.statusText));
    WinSendMsg(book, BKM_SETTABTEXT, id, MPFROMP(page.tabText));
    WinSendMsg(book, BKM_SETPAGEDATA, id, MPFROMP(&page));
    LoadPage(dlg, book, pageId, page);
  }
}

// A page whose dialog could not be loaded at opening gets it when turned to.
void OnPageSelected(HWND dlg, const PAGESELECTNOTIFY* change) {
  if (!change) return;
  auto* page = static_cast<SettingsPage*>(
      PVOIDFROMMP(WinSendMsg(change->hwndBook, BKM_QUERYPAGEDATA, MPFROMLONG(static_cast<LONG>(change->ulPageIdNew)), 0)));
  if (page && !page->window) LoadPage(dlg, change->hwndBook, change->ulPageIdNew, *page);
}

MRESULT OnControl(HWND dlg, MPARAM mp1, MPARAM mp2) {
  if (static_cast<USHORT>(SHORT1FROMMP(mp1)) == DID_SETTINGS_NOTEBOOK &&
      static_cast<USHORT>(SHORT2FROMMP(mp1)) == BKN_PAGESELECTED)
    OnPageSelected(dlg, static_cast<const PAGESELECTNOTIFY*>(PVOIDFROMMP(mp2)));
  return 0;
}

// Closing asks whether to save; Yes saves every loaded page in table order.
void CloseNotebook(HWND dlg, NotebookRun* run) {
  const ULONG answer = WinMessageBox(HWND_DESKTOP, dlg, kSaveQuestion, kSaveCaption, 0, MB_YESNO | MB_ICONQUESTION);
  if (answer == MBID_YES && run)
    for (const SettingsPage& page : run->pages)
      if (page.window) WinSendMsg(page.window, UM_SAVEPAGE, 0, 0);
  WinDismissDlg(dlg, DID_OK);
}

// The open notebook's run (the notebook is modal, so there is at most one).
NotebookRun* openRun = nullptr;

}  // namespace

MRESULT SettingsNotebookDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: openRun = static_cast<NotebookRun*>(PVOIDFROMMP(mp2)); InitNotebook(dlg, openRun); return 0;
    case WM_CONTROL: return OnControl(dlg, mp1, mp2);
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) != SHORT(SC_CLOSE)) break;
      CloseNotebook(dlg, openRun);
      return 0;
    // Escape asks the same question as the close command: nothing typed is
    // dropped without the user's answer.
    case WM_COMMAND:
      if (static_cast<USHORT>(SHORT1FROMMP(mp1)) == DID_CANCEL) CloseNotebook(dlg, openRun);
      return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

void ReportFileNotSaved(HWND page, const char* fileName) {
  const std::string text = std::string("Could not write ") + fileName +
                           ". The new settings are used until TideWell ends.";
  WinMessageBox(HWND_DESKTOP, page, text.c_str(), kNotSavedCaption, 0, MB_OK | MB_ERROR);
}

void OpenSettingsNotebook(HWND hwndMain) {
  NotebookRun run;
  std::copy(std::begin(kPageTable), std::end(kPageTable), run.pages);
  WinDlgBox(HWND_DESKTOP, hwndMain, SettingsNotebookDlgProc, NULLHANDLE, DLG_SETTINGS, &run);
  openRun = nullptr;
}
