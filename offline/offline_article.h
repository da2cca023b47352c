// One article of the offline message file, written out for display.
#pragma once
#include "platform/types.h"

// Writes head.txt and article.txt (in the current directory) for the article
// numbered `number` of `group` from the offline message file: head.txt the
// reply line and the header lines, article.txt the body lines as the online
// fetch stores them (without the transfer form's doubled leading dot and
// without the end line). article.txt is left empty when the
// file or the article is missing, and head.txt is then not touched. A found
// article ends with a short tone.
enum class OfflineExtract {
  Found,
  NotFound,
  HeadNotSaved,     // found, but head.txt could not be written (a full disk)
  ArticleNotSaved,  // found, but article.txt could not be written
};
OfflineExtract extractOfflineArticle(PCSZ group, PCSZ number);

// The same from and to named files.
OfflineExtract ExtractOfflineArticleTo(PCSZ offlineFile, PCSZ group, PCSZ number, PCSZ headFile,
                                       PCSZ articleFile);
