// The work that MainWindow's commands, notifications and start-up hand on to
// dialogs and to the actions on articles and lists. Each is defined once;
// those not built yet are empty in app/pending_handlers.cpp, and whoever
// builds one moves it out of there. The workers' starters are declared in
// the workers' own headers.
//
// All run on the main thread.
#pragma once
#include "platform/types.h"

// ---------------------------------------------------------------- start-up
// The kill patterns of tidewell.kil into KillListBox.
void LoadKillFile();
// KillListBox into tidewell.kil: called after every change of the list.
bool SaveKillFile();

// ---------------------------------------------------------------- reading
// Opening a group once HeaderBusy has been found clear: the selected
// subscribed group becomes current, `statusText` goes to StatusLine, the
// article list is emptied and the header load starts.
void OpenSelectedGroup(HWND hwndMain, const char* statusText);
void OpenSelectedArticle(HWND hwndMain);
// The reading keys: the next unread article after the current one (round
// from the top of the list), the article before it, and a page down in
// the view that opens the next unread article at the end.
void OpenNextUnread(HWND hwndMain);
void OpenPreviousArticle(HWND hwndMain);
void PageOrNextUnread(HWND hwndMain);
void MarkSelectedRead(HWND hwndMain);
void MarkAllRead(HWND hwndMain);
void MarkSelectedUnread(HWND hwndMain);
void MarkAllUnread(HWND hwndMain);
void UnsubscribeSelected(HWND hwndMain);
void RemoveSelectedKillPattern(HWND hwndMain);
void OpenAddKillPatternDialog(HWND hwndMain);
void OpenFindMessageDialog(HWND hwndMain);
// Shows the find-group dialog modally; `lastText` receives the text last
// entered in it (at most size - 1 characters).
void RunFindGroupDialog(HWND hwndMain, char* lastText, int size);

// ---------------------------------------------------------------- articles
// The number text of the article last shown, or an empty text.
void QueryCurrentArticle(char* number, int size);
// The numbers of the first and the last article of the open group, or two
// empty texts when none is loaded.
void QueryArticleRange(char* first, char* last, int size);
void SaveCurrentArticle(HWND hwndMain);
void PrintCurrentArticle(HWND hwndMain);
void OpenHeaderView(HWND hwndMain);
void GoToSelectedUrl(HWND hwndMain);

// ---------------------------------------------------------------- decoding, offline
void QueueSelectedForDecoding(HWND hwndMain);
// Queues the article shown in ArticleView, as the selected ones are queued.
void QueueCurrentForDecoding(HWND hwndMain);
void RemoveDecodeEntry(HWND hwndMain);
void PauseDecoding(HWND hwndMain);
void AbortDecoding(HWND hwndMain);
void MarkSelectedForOffline(HWND hwndMain);
void MarkAllForOffline(HWND hwndMain);

// ---------------------------------------------------------------- users
void OpenUserEditor(HWND hwndMain);
