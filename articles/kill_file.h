// The kill file tidewell.kil in the user directory and KillListBox, which
// are kept equal: the list is loaded from the file at start-up, and every
// change of the list rewrites the file from it.
//
// File format: one pattern per line, top of the list first, then a line "."
// alone. Reading stops at that line or at the end of the file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "articles/kill_filter.h"
#include "platform/types.h"

inline constexpr const char* kKillFileName = "tidewell.kil";
// A kill-file line is read in pieces of at most this many characters; a
// longer line gives one pattern per piece.
constexpr int kKillFileLineChars = 999;

// ---------------------------------------------------------------- the file

// The patterns of `fileName` in file order, without their line ends; none
// when the file is missing.
std::vector<std::string> ReadKillFile(const char* fileName);
// The line `pattern` is written as: cut to kKillPatternChars, without the
// CRs such a cut would end in.
std::string KillPatternAsWritten(const std::string& pattern);
// Writes `patterns` (each as KillPatternAsWritten gives it; one that would be
// the end line "." is left out) and the final ".".
// The file is replaced whole; when it cannot be written the old one stays
// and the result is false.
bool WriteKillFile(const char* fileName, const std::vector<std::string>& patterns);

// ---------------------------------------------------------------- the list
// Main thread only.

// Inserts the patterns of `fileName` into `killList`, each at the top, so the
// list shows them in reverse file order.
void LoadKillList(HWND killList, const char* fileName);
// Rewrites `fileName` from the items of `killList`, top first, each read
// back as at most kKillPatternChars characters.
bool SaveKillList(HWND killList, const char* fileName);
// Whether an item of `killList` equals `pattern` exactly, letter case
// included.
bool KillListHolds(HWND killList, const char* pattern);
