// One SMTP transaction over an open connection: the greeting, helo, the
// envelope, the mail text of mail.txt and quit. No window is touched: the
// outcome says what the user is told.
#pragma once
#include "nntp/server_connection.h"

#include <string>

class TextFile;

namespace smtp {

constexpr USHORT kSmtpPort = 25;

enum SmtpReplyCode : int {
  kSmtpServiceReady = 220,
  kSmtpClosing = 221,
  kSmtpOk = 250,
  kSmtpStartMailInput = 354,
  kSmtpServiceNotAvailable = 421,
  kSmtpSyntaxError = 501,
  kSmtpBadSequence = 503,
  kSmtpMailboxUnavailable = 550,
};

inline constexpr char kTextMailing[] = "Mailing article...Please Wait.";
inline constexpr char kTextMailConnectError[] = "Connect Error.";
inline constexpr char kTextMailServerError[] = "Cannot mail, Server Error.";
inline constexpr char kTextMailSent[] = "Mail Successfully Sent..";
inline constexpr char kTextMailNotSent[] = "Server Error, Mail Not Sent.";

// The short tone after a mail the server did not take.
constexpr ULONG kMailFailedBeepHz = 50;
constexpr ULONG kMailFailedBeepMs = 50;

enum class MailOutcome {
  GreetingRefused,  // the greeting was not "220": "Connect Error."
  Refused,          // helo, the envelope or data refused: "Cannot mail, Server Error."
  NotSent,          // the mail text was not answered "250": "Server Error, Mail Not Sent."
  Sent,             // "Mail Successfully Sent.."
};

// The text the user reads for an outcome.
const char* MailOutcomeText(MailOutcome outcome);

// The address an envelope carries for an address text: what stands inside
// "<...>" when there is such a part, else the text up to its first blank
// (so "a@b (Name)" and "Name <a@b>" both give "a@b").
std::string EnvelopeAddress(const std::string& text);

struct MailEnvelope {
  std::string heloName;   // this machine's name
  std::string sender;     // the user's address
  std::string recipient;  // the Email To text
};

// Reads one reply whole into conn.line: the lines of a reply of several
// ("250-...") up to its last one ("250 ..."), the rest of an overlong line
// skipped. conn.line holds the last line. False when the connection ended.
bool ReadSmtpReply(nntp::ServerConnection& conn);

// Runs the transaction: greeting, "helo NAME", "mail from: ADDRESS", "rcpt
// to: ADDRESS", "data", the lines of `mail` up to its lone "." line (each as
// stored), the final reply, then "quit". A connection that ends counts as a
// refusal at that step.
MailOutcome RunMailTransaction(nntp::ServerConnection& conn, const MailEnvelope& envelope,
                               TextFile& mail);

}  // namespace smtp
