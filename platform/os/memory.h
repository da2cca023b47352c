// The process's memory as the system sees it.
#pragma once

// Hands the memory freed inside the heap back to the system: after a large
// working set is released (a group's sort), it would otherwise stay
// resident until reused.
void OsReturnFreeMemory();
