// Building and writing post.txt entries and mail.txt.
#include "compose/outgoing_files.h"

#include "compose/compose_content.h"
#include "nntp/queued_posts.h"
#include "platform/os/textfile.h"

#include <mutex>

namespace {

constexpr int kCopyPieceBytes = 1000;

// A header value stays on its line: a line break in it (pasted into a
// one-line field) would start a header line of its own.
std::string HeaderValue(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

void AddHeader(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += HeaderValue(value);
  out += "\r\n";
}

std::string FromValue(const OutgoingMessage& m) { return ComposeFromText(m.emailAddress.c_str(), m.realName.c_str()); }

std::string NewsreaderLine() { return std::string(kNewsreaderHeader) + kVersionText + "\r\n"; }

// The header is followed by an empty line and one empty first body line; the
// last body line is ended and the lone "." follows.
void AddBodyAndEnd(std::string& out, const std::string& body) {
  out += "\r\n\r\n";
  out += DotStuffed(body);
  out += "\r\n.\r\n";
}

}  // namespace

std::string WithoutBlanks(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += c;
  return s;
}

std::string DotStuffed(const std::string& body) {
  std::string out;
  out.reserve(body.size() + 16);
  bool lineStart = true;
  for (char c : body) {
    if (lineStart && c == '.') out += '.';
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

std::string PostEntryText(const OutgoingMessage& m) {
  std::string out;
  // Without an organization the line would be an empty header.
  if (!m.organization.empty()) AddHeader(out, "Organization: ", m.organization);
  AddHeader(out, "From: ", FromValue(m));
  AddHeader(out, "Newsgroups: ", WithoutBlanks(m.newsgroups));
  AddHeader(out, "Subject: ", m.subject);
  out += m.local ? "Distribution: local\r\n" : "Distribution: world\r\n";
  out += NewsreaderLine();
  if (!m.references.empty()) AddHeader(out, "References: ", m.references);
  AddBodyAndEnd(out, m.body);
  return out;
}

std::string MailText(const OutgoingMessage& m) {
  std::string out;
  AddHeader(out, "From: ", FromValue(m));
  AddHeader(out, "To: ", m.emailTo);
  AddHeader(out, "Subject: ", m.subject);
  if (!m.inReplyTo.empty()) AddHeader(out, "In-Reply-To: ", m.inReplyTo);
  out += NewsreaderLine();
  AddBodyAndEnd(out, m.body);
  return out;
}

bool AppendPostEntry(const OutgoingMessage& message, const char* queueFile) {
  std::lock_guard<std::mutex> lock(nntp::PostQueueFileMutex());
  TextFileRewrite out(queueFile);
  if (!out) return false;
  {
    TextFile old(queueFile, TextFile::Read);
    char piece[kCopyPieceBytes];
    while (old && old.gets(piece, sizeof piece)) out.puts(piece);
    // A queue read only in part would lose its rest with the rename.
    if (old && old.failed()) return false;
  }
  out.puts(PostEntryText(message).c_str());
  return !out.file().failed() && out.commit();
}

bool WriteMailFile(const OutgoingMessage& message, const char* mailFile) {
  TextFileRewrite out(mailFile);
  if (!out) return false;
  out.puts(MailText(message).c_str());
  return !out.file().failed() && out.commit();
}
