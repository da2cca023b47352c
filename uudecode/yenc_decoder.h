// yEnc-encoded files: "=ybegin", optionally "=ypart", the data lines and
// "=yend" per part, the parts one after another as they were collected.
#pragma once
#include <cstddef>
#include <cstring>

#include "platform/os/textfile.h"
#include "uudecode/byte_sink.h"

// Lines of a yEnc file as the work file holds them (the server's longest
// reply piece).
constexpr int kYencLineBytes = 1000;

inline bool IsYencBeginLine(const char* line) { return std::strncmp(line, "=ybegin ", 8) == 0; }

// What the header lines of one part say; -1 where a field is missing.
struct YencHeader {
  long long part = -1, total = -1, size = -1;
  long long begin = -1, end = -1;  // from "=ypart"
};
void ParseYencBegin(const char* line, YencHeader& out);
void ParseYencPart(const char* line, YencHeader& out);
// The "name=" of a begin line: the rest of the line, its line end dropped.
void YencFileName(const char* line, char* out, std::size_t size);
// True when the part whose header is `h` is the file's last: a single-part
// file, part == total, or a part that ends at the file's size.
bool IsLastYencPart(const YencHeader& h);

struct YdecodeResult {
  bool complete = false;  // the "=yend" of the last part was read
  bool intact = true;     // every size and CRC that was given agreed
  long long badPart = 0;  // the first part that disagreed; 0 for the whole file
  long long bytes = 0;
  bool writeFailed = false;
};

// Reads `in` from its first "=ybegin" line to the "=yend" of the file's
// last part (or the end of the input), writing the bytes to `out`. A caller
// that has already read the first begin line passes it as `beginLine`.
YdecodeResult YdecodeFile(TextFile& in, ByteSink& out, const char* beginLine = nullptr);
