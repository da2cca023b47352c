// What ArticleView shows of the current article: From, Subject, Date and
// Newsgroups from head.txt, decoded, one line each, an empty line, and the
// body decoded for reading. head.txt and article.txt stay as received.
#pragma once
#include <string>

#include "articles/mime_body.h"

// The header fields of a head file: the lines after its status line up to
// the "." line. False when the file cannot be read.
bool ReadArticleHeader(const char* headFile, ArticleHeader& out);

// The lines shown above the body ("From: ...", each ended by CR LF, then an
// empty line); empty when the header has none of the four fields.
std::string ViewHeaderLines(const ArticleHeader& header);

// The body of `articleFile` decoded under the header of `headFile`, lines
// ended by CR LF (what a reply quotes).
std::string DecodedArticleBody(const char* headFile, const char* articleFile);

// The header lines and the decoded body together: the view's text.
std::string ArticleViewText(const char* headFile, const char* articleFile);
