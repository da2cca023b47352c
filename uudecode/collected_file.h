// The work file of the file being collected, and its decoding into the
// decode directory once complete.
#pragma once
#include "platform/types.h"

// The encoded lines of the file being collected, in the user directory.
inline constexpr char kWorkFileName[] = "file.uue";

// DecodeStatusLine texts of the decoding.
inline constexpr char kTextUUDecoding[] = "UUDecoding Article...";
inline constexpr char kTextShortFile[] = "Short file";
inline constexpr char kTextDecodeDone[] = "Done.";
// The output of a complete file, or of a file ended by a further begin
// line, could not be created.
inline constexpr char kTextDiskWriteError[] = "Disk Write Error...";
inline constexpr char kTextDiskWriteErrorInside[] = "Disk Write Error";

// The tone when a decoded file is complete (when the settings ask for it).
constexpr ULONG kDecodedBeepHz = 500;
constexpr ULONG kDecodedBeepMs = 500;

// Decodes the work file `workFile` - a begin line ("begin ..." or
// "=ybegin ...") and what follows it - into `outputPath`, through a
// temporary renamed when the file is complete. Shows its texts in
// DecodeStatusLine: `writeErrorText` when the output cannot be made, else
// frame 0 in DecodePicture, "UUDecoding Article...", then "Done." (with the
// number of skipped text lines, if any) or what was wrong. A yEnc file whose
// size or CRC disagrees is kept under its name with ".bad" appended.
void DecodeCollectedFile(PCSZ workFile, PCSZ outputPath, PCSZ writeErrorText, bool beep);
