// Turning an OVER (XOVER) reply into the header file's three sections as it
// arrives: the subject lines go to the file at once, the from and lines
// lines wait in memory until the reply has ended, and the References go to
// a store beside them. So the file holds what three XHDR replies would have
// given (the article number, a blank, the value, CR LF; "." after each
// section), read in one pass over the network data.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "articles/thread_sort.h"
#include "data/article_references.h"
#include "nntp/overview_format.h"
#include "nntp/server_connection.h"
#include "platform/os/textfile.h"

// The status lines of the sections written from an overview.
inline constexpr char kSubjectSectionStatus[] = "221 subject fields follow\r\n";
inline constexpr char kFromSectionStatus[] = "221 from fields follow\r\n";
inline constexpr char kLinesSectionStatus[] = "221 lines fields follow\r\n";

class OverviewSections {
 public:
  // Writes the subject section's status line to `out`. `references` may be
  // null when they are not wanted; so may `kept`, which otherwise collects
  // the articles for the sorts from each article's lines as written.
  OverviewSections(const nntp::OverviewFormat& format, TextFile& out, ArticleReferences* references,
                   KeptThreadRecords* kept = nullptr);
  OverviewSections(const OverviewSections&) = delete;
  OverviewSections& operator=(const OverviewSections&) = delete;

  // Makes room in the References for this many articles, so that their
  // entries need not grow (and be copied) as they fill.
  void reserve(std::size_t articles);
  // Takes the next piece of the reply's data as read: a whole line with its
  // line end, or a piece of a longer one (the line ends with the piece that
  // ends in a line feed).
  void take(std::string_view piece);
  // Ends the subject section and writes the from and lines sections. A line
  // cut short by the end of the connection is taken as it arrived.
  void finish();
  long articles() const { return articles_; }

 private:
  void takeLine(std::string_view line);

  nntp::OverviewFormat format_;
  int lastPosition_ = 0;
  TextFile& out_;
  ArticleReferences* references_;
  KeptThreadRecords* kept_;
  std::string subjects_, authors_, lines_;  // in the file's stored form
  std::string written_;  // room for an article's three lines as written, for the sorts
  std::string pending_;  // the start of a line longer than a read
  long articles_ = 0;
  bool finished_ = false;
};

// Reads the data lines of the OVER reply whose status line is in conn.line
// into `sections` and finishes them; `onLine` (when set) sees the start of
// every line first. True when the reply's "." line arrived; false when the
// connection ended first (what arrived is kept).
bool ReadOverviewReply(nntp::ServerConnection& conn, OverviewSections& sections,
                       const std::function<void(const char*)>& onLine = {});
