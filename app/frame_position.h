// The frame's place and size kept in the user profile between runs.
#pragma once
#include "platform/types.h"

constexpr const char* kProfileApp = "Tidewell";
constexpr const char* kPositionKey = "Position";
constexpr const char* kFontsColorsKey = "Fonts&Colors";

// Writes the frame's rectangle (x, y of its lower-left corner on the desktop,
// cx, cy) as the "Position" entry.
void StoreFramePosition(HWND frame);
