// Threaded order: groups the articles of header.txt by their subject without
// reply prefixes and writes sort.txt, the same sections plus the depths.
#pragma once
#include "articles/header_sections.h"
#include "platform/types.h"
#include <string>

constexpr const char* kHeaderFileName = "header.txt";
constexpr const char* kSortFileName = "sort.txt";
// A subject-section line is cut to this many characters before it is split.
constexpr std::size_t kSortSubjectLineChars = 256;

// Reads header.txt and writes sort.txt in the current directory; with two
// articles or fewer no sort file is written. Progress goes to `statusLine`
// (none when 0).
void ThreadSort(HWND statusLine);
// The same on named files, for tests and offline use.
void ThreadSortFiles(const char* headerFile, const char* sortFile, HWND statusLine);

// The subject without its leading reply prefixes ("re:" in any case, and one
// blank after each); *depth receives the number removed.
std::string StripReplyPrefixes(const std::string& subject, int* depth);

// Byte comparison that takes A-Z as a-z and nothing else: <0, 0, >0.
int CompareSubjects(const std::string& a, const std::string& b);
