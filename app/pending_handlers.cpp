// Handlers whose work is not built yet: they do nothing for now. Each moves
// to the file of its own concern when it is built.
#include "app/command_handlers.h"

void OpenComposeWindow(HWND, const char*) {}

