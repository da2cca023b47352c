// Opening a group: the Subject, From and Lines headers of its articles from
// the group's startArticle on, kept in header.txt, read into ArticleTable and
// shown in ArticleListBox (unread articles only, in the chosen order, kill
// patterns applied).
#pragma once
#include <atomic>

#include "data/article_table.h"
#include "nntp/news_session.h"
#include "platform/types.h"

inline constexpr char kTextLoadingHeaders[] = "Loading Headers..";
// header.txt could not be created or written whole (read-only or full disk).
inline constexpr char kTextCannotSaveHeaderFile[] = "Cannot save header.txt";
inline constexpr char kTextBusyLoadingOtherGroup[] = "Busy, Loading Other Group.";
inline constexpr char kTextHeadersDone[] = "Done.";
// Shown instead of "Done." when the group held more articles from its
// startArticle on than the table takes, and only the newest were loaded.
inline constexpr char kTextNewestOnly[] = "Done. Only the newest 25000 articles were loaded.";

// 1: a server that offers its overview database is read through it (OVER or
// XOVER). 0: every server is read with XHDR, the way one without an overview
// is; the tests and the benchmark set it to compare both on one server.
extern std::atomic<int> HeaderOverviewAllowed;

// What a load is started with: currentGroup and the settings as they were
// when it was asked for; later selections and changes do not reach it.
struct HeaderStart {
  nntp::NewsServerSettings news;
  char group[kCurrentGroupBytes] = {};
  int sortMethod = SortThreaded;
};

// The thread; `hwndMain` receives the UM_PROGRESS posts.
void HeaderWorker(HWND hwndMain, HeaderStart& start);

// Starts HeaderWorker, taking HeaderBusy on the main thread so that a second
// open cannot slip in before the thread runs. While a load runs it only shows
// "Busy, Loading Other Group." and returns false.
bool StartHeaderWorker(HWND hwndMain);

// The first article number to ask for: the group's startArticle, raised so
// that at most `capacity` numbers up to the server's highest are asked for
// (the newest articles are the ones kept). *leftOut tells whether articles
// the server holds (from its lowest `low` on) were left out by that.
long HeaderRangeStart(long startArticle, long low, long high, long capacity, bool* leftOut);
