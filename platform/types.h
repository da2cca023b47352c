// Basic types shared by the window-system layer (platform/pm) and the OS layer
// (platform/os). Everything above platform/ speaks in these.
#pragma once
#include <cstdint>

using ULONG   = std::uint32_t;
using LONG    = std::int32_t;
using USHORT  = std::uint16_t;
using SHORT   = std::int16_t;
using UCHAR   = unsigned char;
using BOOL    = std::int32_t;
using APIRET  = ULONG;
using PSZ     = char*;
using PCSZ    = const char*;

// Message parameters and results carry 32 bits of meaning, but pointers travel
// in them too (item texts, records), so they are pointer-sized here.
using MPARAM  = std::uintptr_t;
using MRESULT = std::uintptr_t;

// Handles are small integers into the layer's tables: a stale handle held by a
// worker is harmless (calls on it do nothing) instead of a dangling pointer.
using HWND    = ULONG;
using HAB     = ULONG;
using HMQ     = ULONG;
using HPS     = ULONG;
using HBITMAP = ULONG;
using HINI    = ULONG;
using HMODULE = ULONG;
using HPOINTER = ULONG;

constexpr ULONG NULLHANDLE = 0;
constexpr BOOL  TRUE  = 1;
constexpr BOOL  FALSE = 0;
constexpr ULONG CCHMAXPATH = 260;

using PFNWP = MRESULT (*)(HWND, ULONG msg, MPARAM mp1, MPARAM mp2);
