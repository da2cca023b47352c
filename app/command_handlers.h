// The work that MainWindow's commands, notifications and start-up hand on to
// other parts of the program: workers, dialogs, and the actions on articles
// and lists. Each is defined once; those not built yet are empty in
// app/pending_handlers.cpp, and whoever builds one moves it out of there.
//
// All run on the main thread; a worker starter returns at once.
#pragma once
#include "platform/types.h"

// ---------------------------------------------------------------- workers
// Each starts its thread with MainWindow's handle and returns.
void StartConnectWorker(HWND hwndMain);
// Connect to Server (1) and Offline Mode (0): OnlineMode takes `onlineMode`
// only when the run starts, so a command refused while a run is active
// changes nothing.
void StartConnectWorkerInMode(HWND hwndMain, int onlineMode);
void StartGroupListWorker(HWND hwndMain);
void StartGroupListLoader(HWND hwndMain);
// The group to subscribe to is the selected all-groups item's text.
void StartSubscribeWorker(HWND hwndMain, const char* groupName);
void StartOfflineWorker(HWND hwndMain);
// Decodes the articles waiting in the decode queue; started only while
// DecodeBusy is 0.
void StartUUDecodeWorker(HWND hwndMain);

// ---------------------------------------------------------------- start-up
void OpenSettingsNotebook(HWND hwndMain);
// The kill patterns of tidewell.kil into KillListBox.
void LoadKillFile();

// ---------------------------------------------------------------- reading
// Opening a group once HeaderBusy has been found clear: the selected
// subscribed group becomes current, `statusText` goes to StatusLine, the
// article list is emptied and the header load starts.
void OpenSelectedGroup(HWND hwndMain, const char* statusText);
void OpenSelectedArticle(HWND hwndMain);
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
// Opens the compose window: a new article (`replyTo` empty) or a reply to
// the article numbered `replyTo`.
void OpenComposeWindow(HWND hwndMain, const char* replyTo);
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
