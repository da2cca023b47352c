// The header file of one group built from the offline message file.
#pragma once
#include "platform/types.h"

class ArticleReferences;

// Writes header.txt (in the current directory) for `group` in the layout of
// the XHDR download: the subject, from and lines sections, each its status
// line, one line per article in the order of their numbers, and ".". A
// group with more articles than the article table holds keeps the newest
// (highest numbers); true then. The tag text shows in StatusLine meanwhile.
// `fields` gets each listed article's References, Message-ID and Date, as
// the overview fills them online, for threading by references.
bool buildOfflineHeaderFile(PCSZ group, ArticleReferences& fields);

// The same from and to named files, without the status text; `fields` may
// be null.
bool WriteOfflineHeaderFile(PCSZ offlineFile, PCSZ group, PCSZ headerFile,
                            ArticleReferences* fields = nullptr);
