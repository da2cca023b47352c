// The help text.
#include "shell/help.h"

#include "platform/pm/pm.h"

namespace {

constexpr const char* kHelpCaption = "TideWell Help";
// The compiler joins these adjacent pieces into one string, so a piece that stops in mid-sentence
// carries its own trailing space; without it "to see " and "all newsgroups" would run together.
// Only \n\n starts a new paragraph, and wrapping within one is left to the message box.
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

constexpr const char* kComposeHelpCaption = "Message Help";
// Menu items, buttons and fields are named here as plain words, so renaming one elsewhere means
// changing this text by hand.
constexpr const char* kComposeHelpText =
    "Write the message in the large field below the header fields. Check Post "
    "to post it to the groups in Newsgroups (separated by commas), and Mail to "
    "send it to the address in Email To as private mail; with both checked it "
    "goes both ways. World or Local sets how far a posted article travels.\n\n"
    "Send (File > Send) sends the message; while offline a post waits and goes "
    "out at the next Connect to Server. Cancel or Abort Message closes the "
    "window, asking first when the message holds text.\n\n"
    "File > Import Txt File puts a text file into the message where the cursor "
    "is. File > Attach Binary File, or the paper clip button, adds a file "
    "uuencoded to the message; the reader decodes it with UUDecode.\n\n"
    "The Edit menu and the buttons at the top clear, copy, cut and paste text.";

}  // namespace

void ShowHelpText(HWND owner) {
  // The desktop as parent keeps the box from being clipped to the owner. The text goes before the
  // caption; both are const char*, so swapping them would still compile.
  WinMessageBox(HWND_DESKTOP, owner, kHelpText, kHelpCaption, 0, MB_OK | MB_INFORMATION);
}

void ShowComposeHelpText(HWND owner) {
  // With OK as the only button the result holds no choice, so it is dropped.
  WinMessageBox(HWND_DESKTOP, owner, kComposeHelpText, kComposeHelpCaption, 0, MB_OK | MB_INFORMATION);
}
