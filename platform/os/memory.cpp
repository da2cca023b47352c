/*
 * Has glibc trim the heap, leaving no padding at its top.
 */
#include "platform/os/memory.h"

#include <malloc.h>

void OsReturnFreeMemory() { ::malloc_trim(0); }
