// Reading LIST OVERVIEW.FMT.
#include "nntp/overview_format.h"

#include "nntp/protocol_words.h"

#include <string_view>

namespace nntp {
namespace {

// Positions count from 1 after the article number. The gap at 6 is the byte count, which
// OverviewFormat has no field for.
constexpr int kDefaultSubject = 1;
constexpr int kDefaultFrom = 2;
constexpr int kDefaultDate = 3;
constexpr int kDefaultMessageId = 4;
constexpr int kDefaultReferences = 5;
constexpr int kDefaultLines = 7;

// The result is a view into the caller's buffer. Dropping the line end is what lets "Subject:\r\n"
// split into "Subject" and an empty rest.
std::string_view Trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

OverviewFormat DefaultOverviewFormat() {
  OverviewFormat f;
  f.subject.position = kDefaultSubject;
  f.from.position = kDefaultFrom;
  f.date.position = kDefaultDate;
  f.messageId.position = kDefaultMessageId;
  f.references.position = kDefaultReferences;
  f.lines.position = kDefaultLines;
  return f;
}

void OverviewFormatReader::add(const char* line) {
  // Counted before the line is examined, so an entry that is not recognised still takes its place:
  // "Subject:", "Bytes:", "From:" puts From at 3.
  const int position = ++count_;
  const std::string_view entry = Trimmed(line);
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view name = entry.substr(0, colon);
  const std::string_view rest = entry.substr(colon + 1);
  OverviewField field{position, !name.empty() && EqualsNoCase(rest, "full")};
  // ":lines" is the server's count; "Lines:" stands in its place on servers
  // that list the header name instead.
  if (name.empty()) {
    // Replaces an earlier "Lines:" entry, while the test for position 0 below keeps a later
    // "Lines:" from replacing this one, so ":lines" wins in either order.
    if (EqualsNoCase(rest, "lines")) format_.lines = field;
  } else if (EqualsNoCase(name, "Subject")) {
    format_.subject = field;
  } else if (EqualsNoCase(name, "From")) {
    format_.from = field;
  } else if (EqualsNoCase(name, "References")) {
    format_.references = field;
  } else if (EqualsNoCase(name, "Message-ID")) {
    format_.messageId = field;
  } else if (EqualsNoCase(name, "Date")) {
    format_.date = field;
  } else if (EqualsNoCase(name, "Lines") && format_.lines.position == 0) {
    format_.lines = field;
  }
}

bool AskOverviewFormat(ServerConnection& conn, OverviewFormat& format) {
  // Set first, so that every return below leaves a usable format, even when the connection ends
  // halfway through the list.
  format = DefaultOverviewFormat();
  if (!conn.send("list overview.fmt\r\n") || !conn.readLine()) return false;
  if (ReplyNumber(conn.line) != kReplyListFollows) return true;
  OverviewFormatReader reader;
  while (conn.readLine()) {
    // The rest of an overlong line is not a field of its own; counting it would shift every later
    // position by one.
    if (conn.lineIsContinuation()) continue;
    if (IsTerminatorLine(conn.line)) {
      // A list that names no subject is no format to read articles by.
      if (reader.format().subject.position != 0) format = reader.format();
      return true;
    }
    reader.add(conn.line);
  }
  return false;
}

}  // namespace nntp
