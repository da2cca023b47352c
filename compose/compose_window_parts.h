// Shared by the compose window's files: the per-window state, the body's
// text in and out, and the handlers of Send and of the insertions.
#pragma once
#include "compose/compose_content.h"
#include "platform/types.h"

#include <string>

// What an opening prepares; the main window fills it (see OpenComposeWindow).
struct ComposeOpening {
  ComposeMode mode = ComposeNew;
  std::string group;
  std::string subject;
  std::string emailTo;
  std::string lead;         // the body before the place where the user writes
  std::string tail;         // and after it; CR LF between lines
  std::string references;   // for a follow-up
  std::string inReplyTo;    // for a reply mail
  std::string replyTo;      // the replied article's number when its header must be fetched
};

// What one open window keeps beyond its controls.
struct ComposeState {
  std::string references;
  std::string inReplyTo;
};
// The state of window `dlg`; a default one for a window that has none.
ComposeState ComposeStateOf(HWND dlg);

inline constexpr char kComposeCaption[] = "Message";

// The body's whole text, lines separated by CR LF, read in pieces.
std::string ExportBody(HWND dlg);
// Inserts `text` (CR LF or LF between lines) at `at` (-1: the end) and
// returns the position behind it.
LONG ImportIntoBody(HWND dlg, const std::string& text, LONG at);

// A message box with the error icon over the window.
void TellComposeProblem(HWND dlg, const char* text);

void SendComposedMessage(HWND dlg);
void AttachBinaryFile(HWND dlg);
void ImportTextFile(HWND dlg);
// Closes the window; the state goes with it.
void CloseComposeWindow(HWND dlg);
