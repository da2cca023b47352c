// The pieces of the program's resource set, one per file of resources/;
// resources.cpp gathers them into ProgramResources().
#pragma once
#include "platform/pm/resource.h"
#include <vector>

std::vector<MenuTemplate> ProgramMenus();
std::vector<AccelTable> ProgramAccelTables();
std::vector<StringResource> ProgramStrings();
DialogTemplate AboutDialogTemplate();
std::vector<BitmapResource> ToolbarBitmaps();
std::vector<BitmapResource> ComposeBitmaps();
std::vector<BitmapResource> IconBitmaps();
std::vector<BitmapResource> DecodeFrameBitmaps();
