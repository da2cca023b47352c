// Until offline reading reads the offline message file, every article is a
// missing one: article.txt is left empty and head.txt is not touched.
#include "offline/offline_article.h"

#include "platform/os/textfile.h"

void extractOfflineArticle(PCSZ, PCSZ) {
  TextFileRewrite out("article.txt");
  if (out) out.commit();
}
