// The marks file tidewell.oft: one line per article marked for the next
// download, the group's name, a blank and the article number.
//
// The main window appends marks while a download pass may be reading the
// file; both go through the functions here, under one lock, so a mark made
// during a pass is neither lost when the pass consumes the file nor read
// half written.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

inline constexpr char kOfflineMarksFileName[] = "tidewell.oft";
// Marks lines are read up to 999 characters.
constexpr std::size_t kOfflineMarkLineBytes = 1000;
// The highest article number a server gives.
constexpr long kMaxArticleNumber = 2147483647L;

struct OfflineMark {
  std::string group;
  long number = 0;
};

// Parses one marks line (without its line end). False for a line whose
// group is empty or holds a blank, a tab or a control character, or whose
// number is not a decimal number from 0 to kMaxArticleNumber: nothing but
// a group name and a number ever goes from the file to the server.
bool ParseOfflineMark(const char* line, OfflineMark& mark);

// Appends one line "<group> <number>" per number. False when the file could
// not be opened or written.
bool AppendOfflineMarks(PCSZ group, const std::vector<long>& numbers,
                        PCSZ fileName = kOfflineMarksFileName);

// The marks file as a pass finds it: the valid marks in order and how many
// lines it read. False when there is no marks file.
struct OfflineMarks {
  std::vector<OfflineMark> marks;
  long linesRead = 0;
};
bool ReadOfflineMarks(OfflineMarks& out, PCSZ fileName = kOfflineMarksFileName);

// Removes the first `lines` lines, those a pass has read and carried out;
// lines appended since stay for the next pass. The file goes when nothing
// is left. False when the file could not be rewritten.
bool ConsumeOfflineMarks(long lines, PCSZ fileName = kOfflineMarksFileName);
