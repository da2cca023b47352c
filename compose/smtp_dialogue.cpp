// The SMTP exchange. Each reply is read whole before it is judged, so a
// reply of several lines never puts the dialogue out of step.
#include "compose/smtp_dialogue.h"

#include "nntp/reply_codes.h"
#include "platform/os/textfile.h"

#include <cstring>

namespace smtp {
namespace {

// Replies of more lines than this end the exchange (a server gone wrong).
constexpr int kMaxReplyLines = 100;

bool EndsLine(const char* text) {
  const std::size_t n = std::strlen(text);
  return n > 0 && text[n - 1] == '\n';
}

// A line of a reply that more lines follow: the code and a hyphen.
bool IsContinued(const char* line) {
  return std::strlen(line) >= 4 && line[3] == '-';
}

bool Command(nntp::ServerConnection& conn, const char* format, const char* argument) {
  return conn.send(format, argument) && ReadSmtpReply(conn);
}

// The test after mail from, rcpt to: a reply beginning with "50" refuses.
bool IsEnvelopeRefused(const char* line) { return nntp::ReplyStartsWith(line, "50"); }

// Sends the lines of the mail file as stored, up to its lone "." line.
// False when the connection failed or the file ended without that line.
bool SendMailText(nntp::ServerConnection& conn, TextFile& mail) {
  char line[nntp::kReplyLineBytes];
  bool lineStart = true;
  while (mail.gets(line, sizeof line)) {
    const bool terminator = lineStart && nntp::IsTerminatorLine(line);
    lineStart = EndsLine(line);
    if (!conn.stream().write(line, std::strlen(line)) || !conn.stream().flush()) return false;
    if (terminator) {
      // The reply to the text has its own time from the text's end, however
      // long the text took to send.
      conn.expectReply();
      return true;
    }
  }
  return false;
}

// Says goodbye; the reply is read so the server ends the session itself.
void Quit(nntp::ServerConnection& conn) {
  if (conn.send("quit\r\n")) ReadSmtpReply(conn);
}

}  // namespace

const char* MailOutcomeText(MailOutcome outcome) {
  switch (outcome) {
    case MailOutcome::GreetingRefused: return kTextMailConnectError;
    case MailOutcome::Refused: return kTextMailServerError;
    case MailOutcome::NotSent: return kTextMailNotSent;
    case MailOutcome::Sent: return kTextMailSent;
  }
  return kTextMailServerError;
}

std::string EnvelopeAddress(const std::string& text) {
  const std::size_t open = text.find('<');
  const std::size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close != std::string::npos) return text.substr(open + 1, close - open - 1);
  const std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = text.find_first_of(" \t", a);
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

bool ReadSmtpReply(nntp::ServerConnection& conn) {
  for (int lines = 0; lines < kMaxReplyLines; ++lines) {
    if (!conn.readLine()) return false;
    char first[nntp::kReplyLineBytes];
    std::strcpy(first, conn.line);
    // The rest of an overlong line is not a reply line of its own.
    while (!EndsLine(conn.line)) {
      if (!conn.readLine()) return false;
    }
    std::strcpy(conn.line, first);
    if (!IsContinued(conn.line)) return true;
  }
  conn.line[0] = '\0';
  return false;
}

MailOutcome RunMailTransaction(nntp::ServerConnection& conn, const MailEnvelope& envelope,
                               TextFile& mail) {
  if (!ReadSmtpReply(conn) || !nntp::ReplyStartsWith(conn.line, "220")) return MailOutcome::GreetingRefused;
  const std::string sender = EnvelopeAddress(envelope.sender);
  const std::string recipient = EnvelopeAddress(envelope.recipient);
  // A line break in a setting or the Email To text would start a command of
  // its own.
  if (!nntp::IsCommandArgument(envelope.heloName.c_str()) || !nntp::IsCommandArgument(sender.c_str()) ||
      !nntp::IsCommandArgument(recipient.c_str())) {
    Quit(conn);
    return MailOutcome::Refused;
  }
  // A closing reply (221) to helo ends the session; an error reply does not.
  if (!Command(conn, "helo %s\r\n", envelope.heloName.c_str()) ||
      nntp::ReplyStartsWith(conn.line, "22")) {
    return MailOutcome::Refused;
  }
  if (!Command(conn, "mail from: %s\r\n", sender.c_str()) || IsEnvelopeRefused(conn.line) ||
      !Command(conn, "rcpt to: %s\r\n", recipient.c_str()) || IsEnvelopeRefused(conn.line)) {
    Quit(conn);
    return MailOutcome::Refused;
  }
  // Only a go-ahead (354) lets the mail text follow: sent after any other
  // reply, its lines would be read as commands.
  if (!conn.send("data\r\n") || !ReadSmtpReply(conn) || !nntp::ReplyStartsWith(conn.line, "3")) {
    Quit(conn);
    return MailOutcome::Refused;
  }
  if (!SendMailText(conn, mail) || !ReadSmtpReply(conn)) return MailOutcome::NotSent;
  const bool sent = nntp::ReplyStartsWith(conn.line, "250");
  Quit(conn);
  return sent ? MailOutcome::Sent : MailOutcome::NotSent;
}

}  // namespace smtp
