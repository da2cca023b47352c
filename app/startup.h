// The start-up sequence that MainWindow runs while it is created, and the
// process's life from start to the end of the message loop.
#pragma once
#include "platform/types.h"

// Runs inside WM_CREATE of MainWindow, before the frame is placed or shown.
void RunStartupSequence(HWND hwndMain);

// The whole program: returns the exit code (always 0) once the message loop
// has ended and the shutdown is done.
int TideWellMain();
