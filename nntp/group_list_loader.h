// The list of all newsgroups: group.lst read into AllGroupsList and handed to
// AllGroupsListBox in one sorted insertion.
#pragma once
#include "data/article_limits.h"
#include "platform/types.h"

#include <atomic>
#include <cstddef>

// A group name of the list holds at most 131 characters; longer words of
// group.lst are passed over.
constexpr std::size_t kAllGroupNameBytes = 132;
constexpr std::size_t kAllGroupNameChars = kAllGroupNameBytes - 1;

inline constexpr char kTextLoadingNewsgroups[] = "Loading Newsgroups...Please Wait.";
inline constexpr char kTextListLoaded[] = "Done";
inline constexpr char kFormatListTruncated[] = "Done, only the first %d newsgroups are listed.";
inline constexpr char kFormatAllGroupsTitle[] = "All Newsgroups: %d";

// The names in group.lst order and the references to them that the list box
// takes. Written by GroupListLoader only, one run at a time; entries
// 0 .. count - 1 are valid.
struct AllGroupsTable {
  char names[kMaxAllGroups][kAllGroupNameBytes];
  const char* refs[kMaxAllGroups];
  LONG count;
};
extern AllGroupsTable AllGroupsList;

// What a reading of group.lst found.
struct GroupListRead {
  LONG names = 0;
  // More names than the table holds: the first kMaxAllGroups are kept.
  bool truncated = false;
};

// Fills AllGroupsList from `fileName`: the first line (the LIST status code)
// is skipped, the rest is read as words between blanks and line ends, and a
// word longer than 3 characters that holds a "." is a name. A missing file
// gives an empty list. Only GroupListLoader calls this outside tests.
GroupListRead ReadGroupListFile(const char* fileName);

// Loader runs started and not yet ended; tests wait for 0.
inline std::atomic<int> GroupListLoadsActive{0};

// The thread: does nothing unless GroupListPending is set; otherwise loads
// group.lst into AllGroupsListBox, shows it in the groups panel with the
// title "All Newsgroups: N", sets AllGroupsLoaded and clears GroupsBusy.
// Loads run one after another, never side by side.
void GroupListLoader(HWND hwndMain);

// Starts a load with `hwndMain`'s lists.
void StartGroupListLoader(HWND hwndMain);
