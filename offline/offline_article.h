// One article of the offline message file, written out for display.
#pragma once
#include "platform/types.h"

// Writes head.txt and article.txt (in the current directory) for the article
// numbered `number` of `group` from the offline message file. article.txt is
// left empty when the file or the article is missing.
void extractOfflineArticle(PCSZ group, PCSZ number);
