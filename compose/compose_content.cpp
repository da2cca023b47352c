// The initial text of the compose window.
#include "compose/compose_content.h"

#include "articles/article_display.h"
#include "articles/thread_sort.h"
#include "platform/os/textfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Header lines stay below the 998 characters a line may have; the name and a
// margin are taken off.
constexpr std::size_t kReferencesMaxChars = 900;
constexpr int kHeadLineBytes = 1000;

constexpr char kCrLf[] = "\r\n";

// The text of a piece without the line end read with it.
std::string WithoutLineEnd(const char* piece) {
  std::string s = piece;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Appends each piece of `fileName` as one body line, `prefix` in front. A
// line end that arrives as a piece of its own (its line filled the piece
// before it) ends that line and gives no line of its own.
void AppendPieces(std::string& body, const char* fileName, const char* prefix) {
  TextFile file(fileName, TextFile::Read);
  if (!file) return;
  char piece[kComposePieceChars + 1];
  bool lineStart = true;
  while (file.gets(piece, sizeof piece)) {
    const std::size_t n = std::strlen(piece);
    const bool endsLine = n > 0 && piece[n - 1] == '\n';
    const std::string text = WithoutLineEnd(piece);
    const bool onlyLineEnd = text.empty() && n > 0 && !lineStart;
    lineStart = endsLine;
    if (onlyLineEnd) continue;
    body += prefix;
    body += text;
    body += kCrLf;
  }
}

// Each line of the decoded text behind ">", a line longer than a piece
// quoted piece by piece as the file's lines would be (never inside a
// character).
void AppendQuote(std::string& body, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    if (stop > at && text[stop - 1] == '\r') --stop;
    std::size_t from = at;
    do {
      std::size_t n = std::min<std::size_t>(stop - from, kComposePieceChars);
      if (from + n < stop)
        while (n > 0 && (static_cast<unsigned char>(text[from + n]) & 0xC0) == 0x80) --n;
      if (n == 0 && from < stop) n = std::min<std::size_t>(stop - from, kComposePieceChars);
      body += ">";
      body.append(text, from, n);
      body += kCrLf;
      from += n;
    } while (from < stop);
    at = end + 1;
  }
}

std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool HasFieldName(const std::string& line, const char* name) {
  const std::size_t n = std::strlen(name);
  if (line.size() <= n || line[n] != ':') return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t a = text.find_first_not_of(" \t", i);
    if (a == std::string::npos) break;
    const std::size_t b = text.find_first_of(" \t", a);
    words.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
    i = b == std::string::npos ? text.size() : b;
  }
  return words;
}

}  // namespace

std::string ComposeFromText(const char* emailAddress, const char* realName) {
  return std::string(emailAddress) + " (" + realName + ")";
}

std::string ReplySubject(const std::string& storedSubject) {
  const std::string subject = storedSubject.empty() ? storedSubject : storedSubject.substr(1);
  int depth = 0;
  StripReplyPrefixes(subject, &depth);
  return depth > 0 ? subject : "Re: " + subject;
}

std::string InitialLead(ComposeMode mode, const std::string& author, const char* articleFile,
                        const char* headFile) {
  std::string lead;
  if (mode == ComposeReply) {
    lead += author + " wrote:" + kCrLf + kCrLf;
    if (articleFile && *articleFile) AppendQuote(lead, DecodedArticleBody(headFile, articleFile));
  }
  return lead;
}

std::string InitialTail(const char* signatureFile) {
  std::string tail = std::string(kCrLf) + kCrLf;
  AppendPieces(tail, signatureFile, "");
  return tail;
}

std::string InitialBody(ComposeMode mode, const std::string& author, const char* articleFile,
                        const char* signatureFile) {
  return InitialLead(mode, author, articleFile) + InitialTail(signatureFile);
}

bool ReadReplyHeader(const char* headFile, const char* number, ReplyHeader& out) {
  TextFile file(headFile, TextFile::Read);
  if (!file) return false;
  char line[kHeadLineBytes];
  if (!file.gets(line, sizeof line)) return false;
  const std::vector<std::string> status = Words(Trimmed(line));
  if (status.size() < 2 || status[1] != number) return false;
  std::vector<std::string> lines;
  while (file.gets(line, sizeof line)) lines.emplace_back(line);
  out = ParseReplyHeader(lines);
  if (out.messageId.empty() && status.size() >= 3 && status[2].front() == '<') out.messageId = status[2];
  return true;
}

ReplyHeader ParseReplyHeader(const std::vector<std::string>& lines) {
  ReplyHeader out;
  // Unfolds each field: a line that begins with a blank continues the one before.
  std::vector<std::string> fields;
  for (const std::string& line : lines) {
    const std::string text = WithoutLineEnd(line.c_str());
    if (text == "." || text.empty()) break;
    if ((text[0] == ' ' || text[0] == '\t') && !fields.empty()) fields.back() += " " + Trimmed(text);
    else fields.push_back(text);
  }
  for (const std::string& f : fields) {
    if (HasFieldName(f, "Message-ID")) out.messageId = Trimmed(f.substr(11));
    else if (HasFieldName(f, "References")) out.references = Trimmed(f.substr(11));
  }
  return out;
}

std::string FollowUpReferences(const ReplyHeader& header) {
  std::vector<std::string> ids = Words(header.references);
  if (!header.messageId.empty()) ids.push_back(header.messageId);
  auto joined = [&ids] {
    std::string s;
    for (const std::string& id : ids) s += (s.empty() ? "" : " ") + id;
    return s;
  };
  std::string text = joined();
  while (text.size() > kReferencesMaxChars && ids.size() > 2) {
    ids.erase(ids.begin() + 1);
    text = joined();
  }
  return text;
}
