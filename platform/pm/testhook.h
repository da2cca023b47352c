// Hooks for tests: scripted answers for message boxes, file dialogs and modal
// dialogs, and running the loop until a condition holds. Everything works
// without a display (QT_QPA_PLATFORM=offscreen).
#pragma once
#include "platform/pm/pm.h"
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pmtest {

// Creates the application object if there is none yet (tests call this
// first; the program's WinInitialize does the same).
void EnsureApplication();

// The next message box (with this caption; empty caption: any) answers `result`
// at once, without showing. Answers are consumed in order.
void ExpectMessageBox(const std::string& caption, ULONG result);
// The same answer given by the user after `delayMs`: the box is really
// shown and its own loop runs (sent messages from workers are handled
// meanwhile) until the answer comes.
void ExpectMessageBox(const std::string& caption, ULONG result, int delayMs);

// The next file dialog returns `path` with DID_OK; an empty path is Cancel.
void ExpectFileDialog(const std::string& path);

// The next dialog `dialogId` that opens (modal or modeless): after WM_INITDLG,
// set each field (entry fields, MLEs: text; check boxes, radio buttons: "0"
// or "1"), then press button `pressId` (a WM_COMMAND as from the button).
// pressId 0 presses nothing (the test drives the dialog itself); SC_CLOSE
// closes the dialog as its frame's close button does (WM_SYSCOMMAND).
struct DialogAnswer {
  ULONG dialogId;
  std::vector<std::pair<ULONG, std::string>> fields;
  ULONG pressId;
};
void ExpectDialog(DialogAnswer answer);

// Drops every answer not yet consumed; returns how many were left.
int ClearExpectations();

// What was shown, most recent last (text and caption of each message box).
struct ShownBox { std::string caption, text; ULONG style; ULONG result; };
std::vector<ShownBox> ShownMessageBoxes();
std::vector<ULONG> ShownDialogs();
void ClearShown();

// Everything sent to a watched window (WinSendMsg: the message and its
// first parameter) and every text set on it (WinSetWindowText: msg 0 and
// the text), in the order it arrived. Watching again starts a new record.
struct WatchedEvent {
  ULONG msg;
  long mp1;
  std::string text;
};
void WatchWindow(HWND hwnd);
std::vector<WatchedEvent> WatchedEvents(HWND hwnd);
void StopWatching();

// Runs the event loop until `done` returns true or `timeoutMs` passes.
// Returns done()'s last value.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the event loop until `flag` holds `value` or `timeoutMs` passes, and
// wakes as soon as it does: whoever stores the value must call
// flag.notify_all() after it (WorkerScope does for a worker's busy flag).
// Returns whether the flag holds the value.
bool RunUntilFlag(std::atomic<int>& flag, int value, int timeoutMs = 5000);
// Runs the event loop for `ms` milliseconds.
void RunFor(int ms);

// Mouse and keys as the user gives them, in PM coordinates of `hwnd`.
void ClickButton2(HWND hwnd, LONG x, LONG y, bool release = true);
// A click with the left button in the middle of `hwnd` (a push button, a
// toolbar button), pressed and released.
void ClickButton1(HWND hwnd);
void DoubleClickItem(HWND listBox, LONG index);
void PressKey(HWND hwnd, int qtKey, int qtModifiers = 0, const std::string& text = {});
// The text the clipboard holds (UTF-8; line breaks as the copying control
// gave them), and the clipboard emptied.
std::string ClipboardText();
void ClearClipboard();
// The size of each tab of a notebook control, in tab order.
std::vector<SIZEL> NotebookTabSizes(HWND notebook);
// The menu (from WinLoadMenu or a frame's menu bar) that is open, or 0.
HWND OpenPopupMenu();
// Chooses item `id` of the menu bar of `frame` (or of a dialog) as the user would; given a
// menu window (a pop-up menu) instead of a frame, chooses from that menu.
// False when there is no such item or it is disabled.
bool ChooseMenuItem(HWND frame, ULONG id);

}  // namespace pmtest
