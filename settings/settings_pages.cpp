// The Network, Preferences and Viewers pages: each fills its controls from
// `settings` when it is created and stores them back on UM_SAVEPAGE. The
// Preferences page then writes news.rc, the Viewers page tidewell.vwr.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "data/settings.h"
#include "platform/pm/pm.h"
#include "resources/settings_ids.h"
#include "settings/settings_notebook.h"

namespace {

// Entry fields take one character more than a field of the files keeps.
constexpr SHORT kEntryLimit = 256;
// What the Preferences page stores of the directory, and the Viewers page of
// the browser's parameters.
constexpr std::size_t kDirectoryBytes = 256;
constexpr std::size_t kParametersBytes = 100;
static_assert(kParametersBytes <= kBrowserParametersBytes);
// news.rc's line 12: 1 keeps the offline file on a download pass, 0 overwrites.
constexpr int kKeepOfflineFile = 1;
constexpr int kOverwriteOfflineFile = 0;

// A field the files keep as one word loses blanks around it here, so that
// what the program uses is what it reads back next time.
void TrimBlanks(char* text) {
  std::size_t end = std::strlen(text);
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) text[--end] = '\0';
  std::size_t start = 0;
  while (text[start] == ' ' || text[start] == '\t') ++start;
  std::memmove(text, text + start, end - start + 1);
}

void LimitEntry(HWND page, ULONG id) {
  WinSendDlgItemMsg(page, id, EM_SETTEXTLIMIT, MPFROMSHORT(kEntryLimit), 0);
}

bool IsChecked(HWND page, ULONG id) { return WinQueryButtonCheckstate(page, id) == 1; }

// ---------------------------------------------------------------- Network

struct NetworkField {
  ULONG id;
  char* value;
  bool word;  // kept as one word in news.rc
};

// The seven texts of the page and where each is kept.
constexpr int kNetworkFieldCount = 7;
void NetworkFields(NetworkField (&fields)[kNetworkFieldCount]) {
  const NetworkField table[kNetworkFieldCount] = {
      {DID_NETWORK_NEWS_SERVER, settings.newsServer, true},
      {DID_NETWORK_MAIL_SERVER, settings.mailServer, true},
      {DID_NETWORK_EMAIL_ADDRESS, settings.emailAddress, true},
      {DID_NETWORK_REAL_NAME, settings.realName, false},
      {DID_NETWORK_ORGANIZATION, settings.organization, false},
      {DID_NETWORK_LOGIN_NAME, settings.loginName, true},
      {DID_NETWORK_PASSWORD, settings.loginPassword, true},
  };
  std::copy(std::begin(table), std::end(table), fields);
}

void InitNetworkPage(HWND page) {
  NetworkField fields[kNetworkFieldCount];
  NetworkFields(fields);
  for (const NetworkField& f : fields) {
    LimitEntry(page, f.id);
    WinSetDlgItemText(page, f.id, f.value);
  }
  WinCheckButton(page, DID_NETWORK_USE_AUTHENTICATION, settings.useAuthentication == 1 ? 1 : 0);
}

// No file here: the Preferences page writes news.rc after this page stored
// its fields.
void SaveNetworkPage(HWND page) {
  NetworkField fields[kNetworkFieldCount];
  NetworkFields(fields);
  for (const NetworkField& f : fields) {
    WinQueryDlgItemText(page, f.id, kSettingsTextBytes, f.value);
    if (f.word) TrimBlanks(f.value);
  }
  settings.useAuthentication = IsChecked(page, DID_NETWORK_USE_AUTHENTICATION) ? 1 : 0;
}

// ---------------------------------------------------------------- Preferences

struct SortButton {
  ULONG id;
  int method;
};
constexpr SortButton kSortButtons[] = {
    {DID_PREFERENCES_ASCENDING, SortAscending},
    {DID_PREFERENCES_DESCENDING, SortDescending},
    {DID_PREFERENCES_THREADED, SortThreaded},
    {DID_PREFERENCES_THREADS, SortThreads},
};

// The hint says where decoded files go while the directory field is empty.
void ShowDirectoryHint(HWND page) {
  WinShowWindow(WinWindowFromID(page, DID_PREFERENCES_DIRECTORY_HINT),
                WinQueryWindowTextLength(WinWindowFromID(page, DID_PREFERENCES_DIRECTORY)) == 0);
}

void InitPreferencesPage(HWND page) {
  LimitEntry(page, DID_PREFERENCES_DIRECTORY);
  ULONG sortId = DID_PREFERENCES_THREADED;
  for (const SortButton& b : kSortButtons)
    if (settings.sortMethod == b.method) sortId = b.id;
  WinCheckButton(page, sortId, 1);
  WinCheckButton(page, DID_PREFERENCES_BEEP, settings.beepOnDecode == 1 ? 1 : 0);
  WinSetDlgItemText(page, DID_PREFERENCES_DIRECTORY, settings.decodeDirectory);
  WinCheckButton(page, DID_PREFERENCES_OVERWRITE_OFFLINE, settings.keepOfflineFile == kKeepOfflineFile ? 0 : 1);
  ShowDirectoryHint(page);
}

void SavePreferencesPage(HWND page) {
  WinQueryDlgItemText(page, DID_PREFERENCES_DIRECTORY, kDirectoryBytes, settings.decodeDirectory);
  TrimBlanks(settings.decodeDirectory);
  for (const SortButton& b : kSortButtons)
    if (IsChecked(page, b.id)) settings.sortMethod = b.method;
  settings.beepOnDecode = IsChecked(page, DID_PREFERENCES_BEEP) ? 1 : 0;
  settings.keepOfflineFile =
      IsChecked(page, DID_PREFERENCES_OVERWRITE_OFFLINE) ? kOverwriteOfflineFile : kKeepOfflineFile;
  if (!SaveSettings()) ReportFileNotSaved(page, kSettingsFileName);
}

MRESULT OnPreferencesControl(HWND page, MPARAM mp1) {
  if (static_cast<USHORT>(SHORT1FROMMP(mp1)) == DID_PREFERENCES_DIRECTORY &&
      static_cast<USHORT>(SHORT2FROMMP(mp1)) == EN_CHANGE)
    ShowDirectoryHint(page);
  return 0;
}

// ---------------------------------------------------------------- Viewers

void InitViewersPage(HWND page) {
  LimitEntry(page, DID_VIEWERS_WEB_BROWSER);
  LimitEntry(page, DID_VIEWERS_PARAMETERS);
  WinSetDlgItemText(page, DID_VIEWERS_WEB_BROWSER, settings.webBrowser);
  WinSetDlgItemText(page, DID_VIEWERS_PARAMETERS, settings.browserParameters);
}

void SaveViewersPage(HWND page) {
  WinQueryDlgItemText(page, DID_VIEWERS_WEB_BROWSER, sizeof settings.webBrowser, settings.webBrowser);
  TrimBlanks(settings.webBrowser);
  WinQueryDlgItemText(page, DID_VIEWERS_PARAMETERS, kParametersBytes, settings.browserParameters);
  if (!WriteViewersFile()) ReportFileNotSaved(page, kViewersFileName);
}

}  // namespace

MRESULT NetworkPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitNetworkPage(page); return 0;
    case UM_SAVEPAGE: SaveNetworkPage(page); return 0;
    case WM_COMMAND: return 0;
  }
  return WinDefDlgProc(page, msg, mp1, mp2);
}

MRESULT PreferencesPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitPreferencesPage(page); return 0;
    case WM_CONTROL: return OnPreferencesControl(page, mp1);
    case UM_SAVEPAGE: SavePreferencesPage(page); return 0;
    case WM_COMMAND: return 0;
  }
  return WinDefDlgProc(page, msg, mp1, mp2);
}

MRESULT ViewersPageDlgProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: InitViewersPage(page); return 0;
    case UM_SAVEPAGE: SaveViewersPage(page); return 0;
    case WM_COMMAND: return 0;
  }
  return WinDefDlgProc(page, msg, mp1, mp2);
}
