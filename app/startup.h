// The start-up sequence that MainWindow runs while it is created, and the
// process's life from start to the end of the message loop.
#pragma once
#include "platform/types.h"

// The file in the user directory that the running program holds locked.
inline constexpr char kInstanceLockFileName[] = "tidewell.lck";
inline constexpr char kCaptionAlreadyRunning[] = "TideWell";
inline constexpr char kTextAlreadyRunning[] = "TideWell is already running for this user.";

// The user's part of the start, used again by Log In: LoggedInUser's
// directory becomes current (a "Disk Error" box and the program closes when
// it cannot), and there the directory is locked, the settings (or the
// notebook), the kill file and the viewers file are loaded and the first
// connect starts. False when the program is closing.
bool EnterUserDirectory(HWND hwndMain);
bool LoadUserSession(HWND hwndMain);
// Lets the user directory go and makes the start directory current again.
void LeaveUserDirectory();

// Runs inside WM_CREATE of MainWindow, before the frame is placed or shown.
void RunStartupSequence(HWND hwndMain);

// The whole program: returns the exit code (always 0) once the message loop
// has ended and the shutdown is done.
int TideWellMain();
