// Until offline reading reads the offline message file, the header file of
// every group is the empty one: three status lines and three "." lines, so
// the article list comes up empty.
#include "offline/offline_header.h"

#include "platform/os/textfile.h"

void buildOfflineHeaderFile(PCSZ) {
  TextFileRewrite out("header.txt");
  if (!out) return;
  out.puts("221 subject fields follow\r\n.\r\n"
           "221 from fields follow\r\n.\r\n"
           "221 lines fields follow\r\n.\r\n");
  out.commit();
}
