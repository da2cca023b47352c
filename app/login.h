// Logging a user in: the login dialog, the failed-attempt count of the whole
// run, and the Log In and Log Out commands.
#pragma once
#include "platform/types.h"

// The failed attempts after which a login dialog ends in failure.
constexpr int kMaxFailedLogins = 3;

// Shows the login dialog modally, owned by `owner`, against the user table
// loaded at start-up. True when a user was verified; LoggedInUser then holds
// that user's record.
bool RunLoginDialog(HWND owner);

// Failed attempts so far in this run (never reset).
int FailedLoginCount();

// Log In: without a user list it does nothing. A success saves the present
// user's group.sub and news.rc in that user's directory, empties what
// belongs to a user, and enters the new user's directory and loads that
// user's files as the start-up does. A failure changes nothing.
void CmdLogIn(HWND hwndMain);
// Log Out: saves and empties as above, and shows the login dialog again;
// a failed login then closes the program, as at the start, writing nothing.
// Without a user list it does nothing.
void CmdLogOut(HWND hwndMain);
// Whether no user is logged in just now (after a Log Out, before the next
// login): nothing is written then.
bool LoggedOut();

MRESULT LoginDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
