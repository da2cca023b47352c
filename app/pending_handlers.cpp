// Handlers whose work is not built yet: they do nothing for now. Each moves
// to the file of its own concern when it is built.
#include "app/command_handlers.h"

void StartOfflineWorker(HWND) {}


void OpenSelectedGroup(HWND, const char*) {}
void OpenSelectedArticle(HWND) {}
void MarkSelectedRead(HWND) {}
void MarkAllRead(HWND) {}
void MarkSelectedUnread(HWND) {}
void MarkAllUnread(HWND) {}
void UnsubscribeSelected(HWND) {}
void RemoveSelectedKillPattern(HWND) {}

void QueryCurrentArticle(char* number, int size) {
  if (size > 0) number[0] = '\0';
}
void QueryArticleRange(char* first, char* last, int size) {
  if (size > 0) first[0] = last[0] = '\0';
}
void OpenComposeWindow(HWND, const char*) {}
void SaveCurrentArticle(HWND) {}
void PrintCurrentArticle(HWND) {}
void OpenHeaderView(HWND) {}
void GoToSelectedUrl(HWND) {}

void QueueSelectedForDecoding(HWND) {}
void QueueCurrentForDecoding(HWND) {}
void RemoveDecodeEntry(HWND) {}
void PauseDecoding(HWND) {}
void AbortDecoding(HWND) {}
void MarkSelectedForOffline(HWND) {}
void MarkAllForOffline(HWND) {}

