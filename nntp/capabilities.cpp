// Reading the capability list.
#include "nntp/capabilities.h"

#include "nntp/protocol_words.h"
#include "nntp/server_connection.h"

#include <string_view>

namespace nntp {
namespace {

// A capability list longer than this is not one a server sends.
constexpr int kMaxCapabilityLines = 1000;

bool IsWordEnd(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next blank-separated word at p, advancing p past it; false at the end
// of the line.
bool NextWord(const char*& p, std::string_view& word) {
  while (*p == ' ' || *p == '\t') ++p;
  if (IsWordEnd(*p)) return false;
  const char* start = p;
  while (!IsWordEnd(*p)) ++p;
  word = std::string_view(start, static_cast<std::size_t>(p - start));
  return true;
}

}  // namespace

void AddCapabilityLine(const char* line, ServerCapabilities& caps) {
  const char* p = line;
  std::string_view word;
  if (!NextWord(p, word)) return;
  if (EqualsNoCase(word, "OVER")) caps.over = true;
  else if (EqualsNoCase(word, "HDR")) caps.hdr = true;
  else if (EqualsNoCase(word, "STARTTLS")) caps.startTls = true;
  else if (EqualsNoCase(word, "LIST")) {
    while (NextWord(p, word))
      if (EqualsNoCase(word, "OVERVIEW.FMT")) caps.listOverviewFmt = true;
  }
}

bool AskCapabilities(ServerConnection& conn, ServerCapabilities& caps) {
  caps = ServerCapabilities{};
  if (!conn.send("capabilities\r\n") || !conn.readLine()) return false;
  if (ReplyNumber(conn.line) != kReplyCapabilityList) return true;
  caps.listed = true;
  for (int n = 0; n < kMaxCapabilityLines && conn.readLine(); ++n) {
    // The rest of an over-long line is no capability of its own.
    if (conn.lineIsContinuation()) continue;
    if (IsTerminatorLine(conn.line)) return true;
    AddCapabilityLine(conn.line, caps);
  }
  return false;
}

}  // namespace nntp
