// Reading a group's headers from the server's overview database: one OVER
// reply (XOVER on servers that predate it) in place of three XHDR replies,
// turned into the header file's sections as it arrives.
#pragma once
#include <functional>

#include "articles/thread_sort.h"
#include "data/article_references.h"
#include "nntp/capabilities.h"
#include "nntp/server_connection.h"
#include "platform/os/textfile.h"
#include "platform/types.h"

enum class OverviewCommand {
  None,   // the server lists its capabilities and OVER is not among them
  Over,   // it lists OVER
  Xover,  // it lists nothing (no CAPABILITIES): XOVER may still be there
};

// Which command to try first for a server that answered CAPABILITIES so.
OverviewCommand FirstOverviewCommand(const nntp::ServerCapabilities& caps);

enum class OverviewRead {
  Read,        // the sections are in the file (all three, possibly empty)
  NotOffered,  // refused; nothing was written and the connection is ready
  Lost,        // the connection ended; what arrived is in the file
};

// Asks LIST OVERVIEW.FMT, then `command` for the articles from `first` to
// `last` (to the group's end when `last` is below `first`), and writes the
// reply into `header` as the subject, from and lines sections. A reply
// saying the range holds no articles gives three empty sections. The
// References go to `references` and the articles for the sorts to `kept`,
// each when it is not null; `progress` gets the percentage of the
// range received each time it grows.
OverviewRead ReadOverviewSections(nntp::ServerConnection& conn, OverviewCommand command, long first,
                                  long last, TextFile& header, ArticleReferences* references,
                                  KeptThreadRecords* kept, const std::function<void(LONG)>& progress);
