// An article of the offline message file for the article view: its reply
// line and header into head.txt, its body into article.txt in the form the
// online fetch leaves it there, for the view, saving, printing and quoting.
#include "offline/offline_article.h"

#include "offline/offline_file.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The tone after an article was extracted.
constexpr ULONG kExtractedBeepHz = 100;
constexpr ULONG kExtractedBeepMs = 100;

constexpr long kNoNumber = -1;

// The number text as a decimal number; kNoNumber when it is none.
long RequestedNumber(PCSZ text) {
  if (!text) return kNoNumber;
  while (*text == ' ') ++text;
  if (!std::isdigit(static_cast<unsigned char>(text[0]))) return kNoNumber;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  return errno == ERANGE || *end != '\0' ? kNoNumber : n;
}

// The reply line of the article asked for: code 220 and its number.
bool IsReplyOf(const char* line, long number) {
  char* end = nullptr;
  return std::strtol(line, &end, 10) == 220 && end != line && OfflineReplyNumber(line) == number;
}

}  // namespace

OfflineExtract ExtractOfflineArticleTo(PCSZ offlineFile, PCSZ group, PCSZ number, PCSZ headFile,
                                       PCSZ articleFile) {
  TextFileRewrite article(articleFile);
  OfflineFileReader in(offlineFile);
  const long wanted = RequestedNumber(number);
  bool found = false;
  while (!found && wanted != kNoNumber && in.isOpen() && in.nextEntry(group))
    found = in.next() && IsReplyOf(in.line, wanted);
  if (!found) {
    article.commit();
    return OfflineExtract::NotFound;
  }
  TextFileRewrite head(headFile);
  head.puts(in.line);
  // The header lines, up to the empty line (or an entry cut short).
  while (in.next() && in.inEntry() && !in.atEmptyLine()) head.puts(in.line);
  if (!head.commit()) return OfflineExtract::HeadNotSaved;
  // The body as the online fetch stores it: the empty line before it, the
  // transfer form's doubled leading dot and the end line are left out.
  if (in.atEmptyLine()) {
    while (in.next() && !in.atEntryEnd()) {
      const bool stuffed = in.atLineStart() && in.line[0] == '.' && in.line[1] == '.';
      article.puts(stuffed ? in.line + 1 : in.line);
    }
  }
  return article.commit() ? OfflineExtract::Found : OfflineExtract::ArticleNotSaved;
}

OfflineExtract extractOfflineArticle(PCSZ group, PCSZ number) {
  const OfflineExtract got =
      ExtractOfflineArticleTo(kOfflineMessageFileName, group, number, "head.txt", "article.txt");
  if (got == OfflineExtract::Found) DosBeep(kExtractedBeepHz, kExtractedBeepMs);
  return got;
}
