// Bodies as the view shows them: transfer encodings undone, charsets
// turned into UTF-8, flowed lines joined, a multipart article's text part
// shown and its other parts named.
#include "articles/mime_body.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Each string goes in as one raw line, in order. A folded field is therefore passed as two
// strings, the second beginning with its tab, and addLine has to join them.
ArticleHeader Header(std::initializer_list<const char*> lines) {
  ArticleHeader h;
  for (const char* line : lines) h.addLine(line);
  return h;
}

}  // namespace

TEST(MimeBody, SinglePartBodiesDecodeForReading) {
  const struct {
    const char* what;
    ArticleHeader header;
    // The body holds the article's raw bytes, the shown text is UTF-8 with CRLF line ends.
    // Literals are split after some escapes, as in "\x9F" "e", because a following hex digit would
    // be read as part of the escape.
    std::string body, shown;
  } cases[] = {
      {"no MIME: UTF-8 kept", Header({"Subject: x"}), "Gr\xC3\xBC\xC3\x9F" "e\r\n",
       "Gr\xC3\xBC\xC3\x9F" "e\r\n"},
      {"no MIME: 8-bit read as Windows-1252", Header({}), "Gr\xFC\xDF" "e\r\n", "Gr\xC3\xBC\xC3\x9F" "e\r\n"},
      {"quoted-printable UTF-8 with a soft break",
       Header({"Content-Type: text/plain; charset=UTF-8", "Content-Transfer-Encoding: quoted-printable"}),
       "Gr=C3=BC=C3=9Fe aus =\r\nBerlin\r\na=3Db\r\n", "Gr\xC3\xBC\xC3\x9F" "e aus Berlin\r\na=b\r\n"},
      {"base64, the type's parameters folded onto the next line",
       Header({"Content-Type: text/plain;", "\tcharset=\"utf-8\"", "Content-Transfer-Encoding: BASE64"}),
       "R3LDvMOfZQpa\r\nd2VpdGUgWmVpbGUK\r\n", "Gr\xC3\xBC\xC3\x9F" "e\r\nZweite Zeile\r\n"},
      {"ISO-8859-15 has the euro sign", Header({"Content-Type: text/plain; charset=ISO-8859-15",
                                                 "Content-Transfer-Encoding: 8bit"}),
       "5 \xA4\r\n", "5 \xE2\x82\xAC\r\n"},
      {"us-ascii declared over 8-bit text", Header({"Content-Type: text/plain; charset=us-ascii"}),
       "caf\xC3\xA9\r\n", "caf\xC3\xA9\r\n"},
      {"format=flowed lines joined, quotes and the signature kept",
       Header({"Content-Type: text/plain; charset=utf-8; format=flowed"}),
       "> quoted and \r\n> flowed\r\n\r\nThis is \r\none paragraph.\r\n Stuffed\r\n-- \r\nsig\r\n",
       "> quoted and flowed\r\n\r\nThis is one paragraph.\r\nStuffed\r\n-- \r\nsig\r\n"},
      {"DelSp=yes drops the flowing blank", Header({"Content-Type: text/plain; format=flowed; delsp=yes"}),
       "Donau\xC3\xBC \r\nbrücke\r\n", "Donau\xC3\xBC" "brücke\r\n"},
      {"a whole-article attachment is named",
       Header({"Content-Type: application/pdf; name=\"report.pdf\"", "Content-Transfer-Encoding: base64"}),
       "JVBERi0=\r\n", "[Attachment: report.pdf (application/pdf)]\r\n"},
  };
  // In the flowed case a blank at the line end joins the next line and drops its repeated quote
  // mark, and the blank before "Stuffed" goes. The signature line "-- " also ends in a blank but
  // must stay alone.
  for (const auto& c : cases) EXPECT_EQ(DecodeBodyForDisplay(c.header, c.body), c.shown) << c.what;
}

// The text part sits one level down, inside a multipart/alternative, so the search for it has to
// descend into nested multiparts while the attachment names are gathered from both levels.
TEST(MimeBody, MultipartShowsItsFirstTextPartAndNamesTheOthers) {
  const ArticleHeader header = Header({"MIME-Version: 1.0",
                                       "Content-Type: multipart/mixed; boundary=\"outer\""});
  // The text before the first delimiter and after the closing one belongs to no part and must not
  // appear. The last part is text/plain too, but it comes after the shown text and is marked as an
  // attachment, so it is only named.
  const std::string body =
      "This is a multi-part message in MIME format.\r\n"
      "--outer\r\n"
      "Content-Type: multipart/alternative; boundary=inner\r\n"
      "\r\n"
      "--inner\r\n"
      "Content-Type: text/plain; charset=ISO-8859-1\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n"
      "\r\n"
      "Hall=F6chen, see the picture.\r\n"
      "--inner\r\n"
      "Content-Type: text/html; charset=ISO-8859-1\r\n"
      "\r\n"
      "<p>Hall&ouml;chen</p>\r\n"
      "--inner--\r\n"
      "--outer\r\n"
      "Content-Type: image/png\r\n"
      "Content-Disposition: attachment; filename=\"=?UTF-8?Q?K=C3=B6ln.png?=\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "\r\n"
      "iVBORw0KGgo=\r\n"
      "--outer\r\n"
      "Content-Type: text/plain; name=notes.txt\r\n"
      "Content-Disposition: attachment; filename*=UTF-8''B%C3%BCro.txt\r\n"
      "\r\n"
      "not shown\r\n"
      "--outer--\r\n"
      "epilogue\r\n";
  // A blank line separates the text from the attachment lines, which follow the order of the
  // parts. The HTML part has no name, so only its type is given. In the last part filename* wins
  // over name=notes.txt, and its percent escapes %C3%BC become the UTF-8 bytes.
  EXPECT_EQ(DecodeBodyForDisplay(header, body),
            "Hall\xC3\xB6" "chen, see the picture.\r\n"
            "\r\n"
            "[Attachment: (text/html)]\r\n"
            "[Attachment: K\xC3\xB6ln.png (image/png)]\r\n"
            "[Attachment: B\xC3\xBCro.txt (text/plain)]\r\n");
}
