// Names of decoded files: taken from begin lines, kept to plain names, and
// placed in the decode directory only.
#pragma once
#include <cstddef>
#include <cstring>

// A file name from a begin line holds at most this many characters.
constexpr std::size_t kDecodeNameChars = 255;
// Enough for a decode directory, a separator and a file name.
constexpr std::size_t kDecodePathBytes = 1000 + 1 + kDecodeNameChars + 1;
// The folder of the user directory that receives decoded files when the
// settings name none.
inline constexpr char kDefaultDecodeDirectory[] = "decoded";

inline bool IsUuBeginLine(const char* line) { return std::strncmp(line, "begin ", 6) == 0; }

// The file name of a "begin MODE NAME" line (an octal mode, then one
// blank-free word) or of a yEnc begin line ("name=", the rest of the line);
// empty when the line gives none.
void BeginLineName(const char* line, char* out, std::size_t size);

// Only the plain name: everything up to the last "/", "\" or ":" dropped.
void PlainFileName(const char* name, char* out, std::size_t size);
// A plain name that may stand as a file of the directory: not empty, "."
// or "..".
bool IsUsableFileName(const char* plain);

// The directory decoded files go to: the setting, or the default folder
// (created when first needed) when the setting is empty.
void DecodeDirectory(const char* setting, char* out, std::size_t size);

// The path in `directory` for the name of a begin line: its plain name, or
// when that is not usable "decoded-N" with the lowest N (from 1) that names
// no file there yet. False when the path does not fit.
bool DecodeOutputPath(const char* directory, const char* beginName, char* out, std::size_t size);
