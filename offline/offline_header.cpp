// The header file of a group from its entries in the offline message file.
//
// From, Subject and Lines are looked up in each entry's header block (up to
// its empty line), in any order and with the name in any letter case, as a
// server's XHDR finds them; a folded header is unfolded. An article without
// a Lines: header gets the count of its body lines, which is what a server
// that keeps no such header reports for it. References, Message-ID and Date
// are read the same way, for the "Threads" order, as the overview gives them
// online.
#include "offline/offline_header.h"

#include "shell/windows.h"
#include "data/article_limits.h"
#include "data/article_references.h"
#include "offline/offline_file.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct OfflineHeaders {
  long number = 0;
  std::string subject, author, lines;
  std::string references, messageId, date;
};

enum Field { kNoField = -1, kFrom, kSubject, kLines, kReferences, kMessageId, kDate, kFieldCount };
constexpr const char* kFieldNames[kFieldCount] = {"From", "Subject", "Lines", "References", "Message-ID",
                                                  "Date"};

std::string& FieldOf(OfflineHeaders& h, int field) {
  switch (field) {
    case kFrom: return h.author;
    case kSubject: return h.subject;
    case kReferences: return h.references;
    case kMessageId: return h.messageId;
    case kDate: return h.date;
    default: return h.lines;
  }
}

void AppendWithoutLineEnd(std::string& to, const char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  to.append(text, n);
}

bool SameLettersIgnoringCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The field a header line names, with `value` pointing past the colon and
// the blanks after it; kNoField for any other header.
int HeaderField(const char* line, const char** value) {
  const char* colon = std::strchr(line, ':');
  if (!colon) return kNoField;
  const std::size_t nameLength = static_cast<std::size_t>(colon - line);
  for (int f = 0; f < kFieldCount; ++f) {
    if (nameLength == std::strlen(kFieldNames[f]) &&
        SameLettersIgnoringCase(line, kFieldNames[f], nameLength)) {
      const char* v = colon + 1;
      while (*v == ' ' || *v == '\t') ++v;
      *value = v;
      return f;
    }
  }
  return kNoField;
}

// Reads the entry after its reply line up to its end line (or the end of
// the file), filling the fields.
void ReadEntryHeaders(OfflineFileReader& in, OfflineHeaders& h) {
  bool found[kFieldCount] = {};
  int folding = kNoField;  // the field a continuation line belongs to
  bool inHeader = true;
  long bodyLines = 0;
  while (in.next() && !in.atEntryEnd()) {
    if (!in.atLineStart()) continue;  // the rest of a long line
    if (!inHeader) {
      ++bodyLines;
      continue;
    }
    if (in.atEmptyLine()) {
      inHeader = false;
      continue;
    }
    if (in.line[0] == ' ' || in.line[0] == '\t') {
      if (folding != kNoField) AppendWithoutLineEnd(FieldOf(h, folding), in.line);
      continue;
    }
    const char* value = nullptr;
    const int f = HeaderField(in.line, &value);
    folding = kNoField;
    if (f == kNoField || found[f]) continue;
    found[f] = true;
    folding = f;
    AppendWithoutLineEnd(FieldOf(h, f), value);
  }
  if (!found[kLines]) h.lines = std::to_string(bodyLines);
}

// Puts the articles in the order of their numbers, as XHDR lists them (the
// offline file holds them in the order they were marked, and threading
// depends on the order), and keeps the `limit` newest; true when some went.
bool OrderAndKeepNewest(std::vector<OfflineHeaders>& articles, std::size_t limit) {
  std::stable_sort(articles.begin(), articles.end(),
                   [](const OfflineHeaders& a, const OfflineHeaders& b) { return a.number < b.number; });
  if (articles.size() <= limit) return false;
  articles.erase(articles.begin(), articles.end() - static_cast<long>(limit));
  return true;
}

void WriteSection(TextFile& out, const char* name, const std::vector<OfflineHeaders>& articles,
                  std::string OfflineHeaders::*field) {
  out.printf("221 %s fields follow\r\n", name);
  for (const OfflineHeaders& a : articles) out.printf("%ld %s\r\n", a.number, (a.*field).c_str());
  out.puts(".\r\n");
}

}  // namespace

bool WriteOfflineHeaderFile(PCSZ offlineFile, PCSZ group, PCSZ headerFile, ArticleReferences* fields) {
  std::vector<OfflineHeaders> articles;
  {
    OfflineFileReader in(offlineFile);
    while (in.isOpen() && in.nextEntry(group)) {
      if (!in.next()) break;
      OfflineHeaders h;
      h.number = OfflineReplyNumber(in.line);
      // An entry whose reply names no number has no place in the list.
      if (h.number < 0 || !in.inEntry()) continue;
      ReadEntryHeaders(in, h);
      articles.push_back(std::move(h));
    }
  }
  const bool cut = OrderAndKeepNewest(articles, kMaxArticles);
  if (fields) {
    fields->clear();
    for (const OfflineHeaders& a : articles)
      fields->add(std::to_string(a.number), a.references, a.messageId, a.date);
  }
  TextFileRewrite out(headerFile);
  if (!out) return cut;
  WriteSection(out.file(), "subject", articles, &OfflineHeaders::subject);
  WriteSection(out.file(), "from", articles, &OfflineHeaders::author);
  WriteSection(out.file(), "lines", articles, &OfflineHeaders::lines);
  out.commit();
  return cut;
}

bool buildOfflineHeaderFile(PCSZ group, ArticleReferences& fields) {
  char tag[sizeof kOfflineTagPrefix + kOfflineLineBytes];
  std::snprintf(tag, sizeof tag, "%s%s", kOfflineTagPrefix, group);
  WinSetWindowText(StatusLine, tag);
  return WriteOfflineHeaderFile(kOfflineMessageFileName, group, "header.txt", &fields);
}
