// What the compose window shows when it opens: the From text, a reply's
// subject and recipient, and the body - the "wrote:" line and the quoted
// article for a reply, two empty lines and the signature.
#pragma once
#include <string>
#include <vector>

// The version the X-Newsreader header and the About box name.
inline constexpr char kVersionText[] = "V0.99b35 - Final";
inline constexpr char kSignatureFileName[] = "tidewell.sig";

// Lines of the quoted article and of the signature are read in pieces of at
// most this many characters, each piece one body line.
constexpr int kComposePieceChars = 255;

// New (1) or Reply (0), set by the main window before each opening.
enum ComposeMode : int { ComposeReply = 0, ComposeNew = 1 };

// "ADDRESS (REAL NAME)": the From text of the window and of both headers.
std::string ComposeFromText(const char* emailAddress, const char* realName);

// A reply's subject: the stored subject without its first character (the
// blank that followed the number), with "Re: " in front unless it already
// starts with a reply prefix.
std::string ReplySubject(const std::string& storedSubject);

// The body text the editor starts with, lines separated by CR LF. For a
// reply: "AUTHOR wrote:", an empty line, then each piece of `articleFile`
// behind ">". Then two empty lines and each piece of `signatureFile`. A
// missing file adds nothing.
std::string InitialBody(ComposeMode mode, const std::string& author, const char* articleFile,
                        const char* signatureFile);
// The two parts of it: what comes before the place where the user writes
// (a reply's "wrote:" line and quote; nothing for a new message), and the two
// empty lines with the signature after it.
// The quote is of the body decoded as the view shows it, under the header of
// `headFile` (none: a plain text article).
std::string InitialLead(ComposeMode mode, const std::string& author, const char* articleFile,
                        const char* headFile = "");
std::string InitialTail(const char* signatureFile);

// What a follow-up needs from the replied article's header (head.txt).
struct ReplyHeader {
  std::string messageId;   // "<...>", empty when the header has none
  std::string references;  // the References value, unfolded; may be empty
};
// Reads the header file of article `number` (its first line is the HEAD
// status line "221 NUMBER <id>"). False when the file is missing or holds
// another article's header.
bool ReadReplyHeader(const char* headFile, const char* number, ReplyHeader& out);
// The same from the header lines after the status line (each with or
// without its line end), up to an empty line or ".".
ReplyHeader ParseReplyHeader(const std::vector<std::string>& lines);
// The References value of a follow-up: the article's own References followed
// by its Message-ID, the oldest ones after the first dropped while the line
// would be too long for a header.
std::string FollowUpReferences(const ReplyHeader& header);
