// What the header loader learns from CAPABILITIES and LIST OVERVIEW.FMT:
// capability lines as servers send them, and format lists in the standard
// order, in another order, with "Lines:" for ":lines" and with full fields;
// then both asked of the project's INN server.
#include "nntp/capabilities.h"
#include "nntp/overview_format.h"

#include "connection_test_helpers.h"
#include "support/inn_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nntp;

namespace {

ServerCapabilities Capabilities(const std::vector<const char*>& lines) {
  ServerCapabilities caps;
  caps.listed = true;
  for (const char* line : lines) AddCapabilityLine(line, caps);
  return caps;
}

std::string Places(const OverviewFormat& f) {
  auto place = [](const OverviewField& field) {
    return std::to_string(field.position) + (field.full ? "full" : "");
  };
  return "subject " + place(f.subject) + ", from " + place(f.from) + ", lines " + place(f.lines) +
         ", references " + place(f.references);
}

OverviewFormat Format(const std::vector<const char*>& lines) {
  OverviewFormatReader reader;
  for (const char* line : lines) reader.add(line);
  return reader.format();
}

}  // namespace

TEST(Capabilities, OverAndTheFormatListAreFoundInAnyCaseAmongOtherLines) {
  const struct {
    std::vector<const char*> lines;
    bool over, hdr, overviewFmt;
  } cases[] = {
      {{"VERSION 2\r\n", "READER\r\n", "OVER\r\n", "HDR\r\n", "LIST ACTIVE NEWSGROUPS OVERVIEW.FMT\r\n"},
       true, true, true},
      {{"VERSION 2\r\n", "over MSGID\r\n", "list active overview.fmt"}, true, false, true},
      {{"VERSION 2\r\n", "READER\r\n", "LIST ACTIVE NEWSGROUPS\r\n", "XOVER\r\n", "OVERVIEW\r\n"},
       false, false, false},
      {{"IMPLEMENTATION OVER HDR LIST OVERVIEW.FMT\r\n", "\r\n", "  \r\n"}, false, false, false},
  };
  for (const auto& c : cases) {
    const ServerCapabilities caps = Capabilities(c.lines);
    EXPECT_EQ(caps.over, c.over) << c.lines[0];
    EXPECT_EQ(caps.hdr, c.hdr) << c.lines[0];
    EXPECT_EQ(caps.listOverviewFmt, c.overviewFmt) << c.lines[0];
  }
}

TEST(OverviewFormat, FieldsAreFoundWhereverTheListPutsThem) {
  const struct {
    std::vector<const char*> lines;
    const char* places;
  } cases[] = {
      {{"Subject:\r\n", "From:\r\n", "Date:\r\n", "Message-ID:\r\n", "References:\r\n", ":bytes\r\n",
        ":lines\r\n", "Xref:full\r\n"},
       "subject 1, from 2, lines 7, references 5"},
      // INN's list names the headers of older servers.
      {{"Subject:", "From:", "Date:", "Message-ID:", "References:", "Bytes:", "Lines:", "Xref:full"},
       "subject 1, from 2, lines 7, references 5"},
      {{"From:", "Date:", ":lines", "subject:", "REFERENCES:"}, "subject 4, from 1, lines 3, references 5"},
      // A count the server computes wins over a Lines: header listed first.
      {{"Subject:", "Lines:", "From:", ":lines"}, "subject 1, from 3, lines 4, references 0"},
      {{"Subject:", "From:", "Xref:full", "Lines:full", "References:full"},
       "subject 1, from 2, lines 4full, references 5full"},
      {{"Subject:", "From:"}, "subject 1, from 2, lines 0, references 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Places(Format(c.lines)), c.places) << c.lines[0];
  EXPECT_EQ(Places(DefaultOverviewFormat()), "subject 1, from 2, lines 7, references 5");
}

TEST(OverviewFormat, AskedOfTheInnServer) {
  InnServer& inn = *InnServer::Shared();
  if (!inn.available()) GTEST_SKIP() << inn.skipReason();
  nntptest::RecordedStatus status;
  ServerConnection conn;
  ASSERT_EQ(OpenServerConnection(conn, inn.server().c_str(), status), 0);
  ASSERT_TRUE(conn.readLine());

  ServerCapabilities caps;
  ASSERT_TRUE(AskCapabilities(conn, caps));
  EXPECT_TRUE(caps.listed);
  EXPECT_TRUE(caps.over);
  EXPECT_TRUE(caps.listOverviewFmt);

  OverviewFormat format;
  ASSERT_TRUE(AskOverviewFormat(conn, format));
  EXPECT_EQ(Places(format), "subject 1, from 2, lines 7, references 5");
  // The connection is ready for the next command after both lists.
  ASSERT_TRUE(SelectGroup(conn, InnServer::kThreadsGroup));
  EXPECT_EQ(std::string(conn.line).rfind("211 ", 0), 0u) << conn.line;
}
