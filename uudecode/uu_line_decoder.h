// The uuencoded lines of a collected file turned back into its bytes.
#pragma once
#include "platform/os/textfile.h"
#include "uudecode/byte_sink.h"

// Each read takes at most 79 characters; a longer line arrives in pieces,
// each taken as a line of its own.
constexpr int kUuLineBufferBytes = 80;

struct UudecodeResult {
  bool complete = false;  // the zero-length line ended the data
  long long bytes = 0;    // bytes written
  int skippedLines = 0;   // lines among the data that were not encoded data
  bool writeFailed = false;
};

// Reads `in` from where it stands (just after the begin line) up to the
// zero-length line or the end of the input, writing each data line's bytes
// to `out`. Empty lines are skipped; so are lines that are not encoded data
// (see IsEncodedDataLine in the source), which are counted instead.
UudecodeResult UudecodeFile(TextFile& in, ByteSink& out);
