// What a server says it can do, from its answer to CAPABILITIES.
//
// The session opener learns here whether to send STARTTLS; the header
// loader reads a group with one OVER (or XOVER) reply when the server offers
// it, and falls back to three XHDR replies otherwise. A server that does not
// know CAPABILITIES (older servers answer it with 500) is "unlisted": the
// loader then tries XOVER.
#pragma once

namespace nntp {

class ServerConnection;

struct ServerCapabilities {
  bool listed = false;           // the server answered with its list (101)
  bool over = false;             // OVER
  bool hdr = false;              // HDR
  bool listOverviewFmt = false;  // LIST ... OVERVIEW.FMT
  bool startTls = false;         // STARTTLS
};

// Takes one line of the capability list (CR LF included or not). Capability
// labels are compared without regard to letter case.
void AddCapabilityLine(const char* line, ServerCapabilities& caps);

// Sends "capabilities" and reads the list when the server gives one. False
// when the connection ended before the answer was read (or the list ran
// past any a server sends); any other answer leaves `caps` unlisted and the
// connection ready for the next command.
bool AskCapabilities(ServerConnection& conn, ServerCapabilities& caps);

}  // namespace nntp
