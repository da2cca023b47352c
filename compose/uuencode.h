// Uuencoding a binary file into the work file uu.tmp, whose lines the
// compose window inserts into the message body as an attachment.
#pragma once
#include "platform/types.h"

class BinaryFile;
class TextFile;

inline constexpr char kUuWorkFile[] = "uu.tmp";

// Source bytes carried by one encoded line.
constexpr int kUuBytesPerLine = 45;
// The encoding is inserted only while it has fewer lines than this (the
// closing zero-length line counted): files of at most kAttachMaxBytes bytes.
constexpr long kAttachLineLimit = 14990;
constexpr long kAttachMaxBytes = (kAttachLineLimit - 2) * kUuBytesPerLine;

// The character of a 6-bit value: "`" for 0, otherwise the value plus 32.
inline char UuChar(unsigned value) {
  value &= 63;
  return value == 0 ? '`' : static_cast<char>(value + 32);
}

// Writes the encoded lines of `source` to `out`, each ending in CR LF: a
// length character and four characters per three bytes, 45 bytes a line,
// up to and including the zero-length line "`". `lineCount` goes up by one
// for every line written.
void UuencodeFile(BinaryFile& source, TextFile& out, long& lineCount);

enum class AttachEncoding {
  Encoded,     // `workFile` holds the whole encoding, small enough to insert
  TooLarge,    // `workFile` holds it, but it has kAttachLineLimit lines or more
  Unreadable,  // the chosen file cannot be opened; nothing was written
  NoWorkFile,  // `workFile` cannot be written
};

// The name the begin line carries: the part of `path` after its last "/".
const char* AttachmentName(const char* path);

// Writes `workFile` anew: "begin 755 NAME " with the name of `path`, the
// encoded lines and "end". `lines` (optional) receives the encoded lines.
AttachEncoding EncodeAttachment(const char* path, const char* workFile = kUuWorkFile,
                                long* lines = nullptr);
