// The help text.
#include "shell/help.h"

#include "platform/pm/pm.h"

namespace {

constexpr const char* kHelpCaption = "TideWell Help";
constexpr const char* kHelpText =
    "The left panel lists your subscribed newsgroups; press its title to see "
    "all newsgroups of the server instead. Open a group with Enter or a double "
    "click, and its articles appear in the article list on the right; press "
    "that title to see the kill file. Open an article the same way to read it "
    "in the lower pane, whose title switches to the UUDecode queue.\n\n"
    "Click a list with the right mouse button for what can be done with it, "
    "and hold the right button on a toolbar button to see what it does. "
    "Zoom Mode enlarges one list at a time; Normal Mode goes back.\n\n"
    "Settings are in the Options menu; Connect to Server (Ctrl-C) updates "
    "the groups.";

}  // namespace

void ShowHelpText(HWND owner) {
  WinMessageBox(HWND_DESKTOP, owner, kHelpText, kHelpCaption, 0, MB_OK | MB_INFORMATION);
}
