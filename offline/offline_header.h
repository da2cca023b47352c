// The header file of one group built from the offline message file.
#pragma once
#include "platform/types.h"

// Writes header.txt (in the current directory) for `group` in the layout of
// the XHDR download: the subject, from and lines sections, each its status
// line, one line per article and ".".
void buildOfflineHeaderFile(PCSZ group);
