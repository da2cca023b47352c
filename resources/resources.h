// The program's resources, registered with the window system once at start-up
// before the frame is created.
//
// Dialog templates that live beside their dialogs register through the list
// in resources.cpp: a file that defines `const ResourceSet* XxxResources()`
// adds one line there (a declaration and an entry in kExtraSets), and
// RegisterProgramResources() picks it up.
#pragma once
#include "platform/pm/resource.h"

// Menus, accelerators, strings, the About dialog, the bitmaps and the icons.
const ResourceSet& ProgramResources();

// Registers ProgramResources() and every set of the list.
void RegisterProgramResources();
