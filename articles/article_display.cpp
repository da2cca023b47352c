/*
 * Builds the text shown for an article from its two files. The head file is parsed into an
 * ArticleHeader, which supplies the displayed field lines and also governs how the body is
 * decoded. Nothing is kept between calls, so each one rereads the files.
 */
#include "articles/article_display.h"

#include "data/encoded_words.h"
#include "platform/os/textfile.h"

namespace {

constexpr int kReadPieceBytes = 4096;

// The whole text of a file as read in text mode; empty when it is missing.
std::string ReadWholeFile(const char* name) {
  std::string text;
  TextFile in(name, TextFile::Read);
  if (!in) return text;
  char piece[kReadPieceBytes];
  while (in.gets(piece, sizeof piece)) text += piece;
  return text;
}

// True for a line holding only a dot, such as ".\r\n"; "..\r\n" or ".x" is not one.
bool IsTerminator(const char* line) {
  return line[0] == '.' && (line[1] == '\0' || line[1] == '\r' || line[1] == '\n');
}

}  // namespace

bool ReadArticleHeader(const char* headFile, ArticleHeader& out) {
  // Emptied before the open, so a failed read leaves no fields of an earlier article; the callers
  // below ignore the result and rely on that.
  out = ArticleHeader{};
  TextFile in(headFile, TextFile::Read);
  if (!in) return false;
  char line[kReadPieceBytes];
  bool status = true;
  while (in.gets(line, sizeof line)) {
    if (status) {  // "221 NUMBER <id>"
      status = false;
      continue;
    }
    if (IsTerminator(line)) break;
    out.addLine(line);
  }
  return true;
}

std::string ViewHeaderLines(const ArticleHeader& header) {
  std::string lines;
  for (const char* name : {"From", "Subject", "Date", "Newsgroups"}) {
    const std::string value = header.value(name);
    if (value.empty()) continue;
    lines += name;
    lines += ": ";
    lines += DecodeHeaderText(value);
    lines += "\r\n";
  }
  // The separator belongs to the fields: without them the text starts directly with the body.
  if (!lines.empty()) lines += "\r\n";
  return lines;
}

std::string DecodedArticleBody(const char* headFile, const char* articleFile) {
  ArticleHeader header;
  ReadArticleHeader(headFile, header);
  return DecodeBodyForDisplay(header, ReadWholeFile(articleFile));
}

std::string ArticleViewText(const char* headFile, const char* articleFile) {
  ArticleHeader header;
  ReadArticleHeader(headFile, header);
  return ViewHeaderLines(header) + DecodeBodyForDisplay(header, ReadWholeFile(articleFile));
}
