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

// Log In: without a user list it does nothing; a success replaces
// LoggedInUser and changes nothing else.
void CmdLogIn(HWND hwndMain);
// Log Out: the parent of the current directory becomes current.
void CmdLogOut(HWND hwndMain);

MRESULT LoginDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
