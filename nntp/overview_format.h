// Where Subject, From, the line count and References stand in the lines of
// an OVER (XOVER) reply, from the server's LIST OVERVIEW.FMT or, when it
// gives none, the standard order: Subject, From, Date, Message-ID,
// References, :bytes, :lines.
#pragma once
#include "nntp/server_connection.h"

namespace nntp {

// One field of an overview line. `position` counts the tab-separated fields
// after the article number from 1; 0 when the format does not carry it.
// A "full" field holds its header name before the value ("Xref: ...").
struct OverviewField {
  int position = 0;
  bool full = false;
};

struct OverviewFormat {
  OverviewField subject, from, lines, references;
  OverviewField messageId, date;  // for the reference threads
};

// Subject 1, From 2, Date 3, Message-ID 4, References 5, the line count 7.
OverviewFormat DefaultOverviewFormat();

// Builds a format from the lines of a LIST OVERVIEW.FMT reply, one call per
// line in the order received. The line count is ":lines" or, from servers
// that predate it, "Lines:"; names are compared without regard to case.
class OverviewFormatReader {
 public:
  void add(const char* line);
  const OverviewFormat& format() const { return format_; }

 private:
  OverviewFormat format_;
  int count_ = 0;
};

// Sends "list overview.fmt" and reads the format; any answer but the list
// leaves the standard order in `format`. False when the connection ended
// before the answer was read.
bool AskOverviewFormat(ServerConnection& conn, OverviewFormat& format);

}  // namespace nntp
