// The two hand-over files of a send: one entry appended to the post queue
// post.txt and one mail in mail.txt, both in the form in which they go to
// the server, the body's dots stuffed and the "." line at the end.
#pragma once
#include <string>

inline constexpr char kMailFileName[] = "mail.txt";

// The newsreader header of both files, naming this platform.
inline constexpr char kNewsreaderHeader[] = "X-Newsreader: TideWell For Linux ";

// What the headers are built from. The From headers come from the settings,
// never from the window's From field.
struct OutgoingMessage {
  std::string organization;
  std::string emailAddress;
  std::string realName;
  std::string newsgroups;   // as typed; blanks are taken out
  std::string subject;
  std::string emailTo;
  bool local = false;       // Distribution: local instead of world
  std::string references;   // a follow-up's References value
  std::string inReplyTo;    // a reply mail's In-Reply-To value
  std::string body;         // as the editor exports it: CR LF between lines
};

// The Newsgroups text without any blank.
std::string WithoutBlanks(const std::string& text);

// The body with one more "." in front of every line that begins with ".".
std::string DotStuffed(const std::string& body);

// The post.txt entry and the mail.txt text: logical lines ending in CR LF.
std::string PostEntryText(const OutgoingMessage& message);
std::string MailText(const OutgoingMessage& message);

// Adds the entry at the end of `queueFile` (rewritten through a temporary,
// under the queue's lock, so a drain running meanwhile keeps it). False when
// the file cannot be written; the queue is then as it was.
bool AppendPostEntry(const OutgoingMessage& message, const char* queueFile);
// Writes `mailFile` anew. False when it cannot be written; an older file
// then stays as it was.
bool WriteMailFile(const OutgoingMessage& message, const char* mailFile = kMailFileName);
