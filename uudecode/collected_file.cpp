// Decoding a collected file into its output.
#include "uudecode/collected_file.h"

#include <cstdio>
#include <cstring>

#include "shell/windows.h"
#include "platform/os/services.h"
#include "data/text_lines.h"
#include "platform/os/textfile.h"
#include "platform/pm/pm.h"
#include "uudecode/output_names.h"
#include "uudecode/uu_line_decoder.h"
#include "uudecode/yenc_decoder.h"

namespace {

// A status text with a number or a name in it.
constexpr std::size_t kStatusBytes = 2 * kDecodePathBytes;

void Show(PCSZ text) { WinSetWindowText(DecodeStatusLine, text); }

// The work file read up to and including its begin line, which is left in
// `line`; false when it has none.
bool SkipToBeginLine(TextFile& in, char (&line)[kYencLineBytes], bool& yenc) {
  LinePieces pieces;
  while (in.gets(line, sizeof line)) {
    const bool starts = pieces.next(line);
    if (!starts) continue;
    if (IsYencBeginLine(line)) {
      yenc = true;
      return true;
    }
    if (std::strncmp(line, "begin", 5) == 0) {
      // The rest of a begin line longer than the buffer is not data.
      char rest[kYencLineBytes];
      while (!pieces.atLineStart() && in.gets(rest, sizeof rest)) pieces.next(rest);
      yenc = false;
      return true;
    }
  }
  return false;
}

void ShowDone(int skippedLines) {
  if (skippedLines == 0) {
    Show(kTextDecodeDone);
    return;
  }
  char text[kStatusBytes];
  std::snprintf(text, sizeof text, "Done. Skipped %d text line%s.", skippedLines,
                skippedLines == 1 ? "" : "s");
  Show(text);
}

// The yEnc parts were read back; the file is kept, under ".bad" when
// something disagreed.
bool FinishYenc(const YdecodeResult& r, BinaryFileRewrite& out, PCSZ outputPath) {
  if (r.intact && r.complete) return out.commit();
  char bad[kDecodePathBytes + 4];
  std::snprintf(bad, sizeof bad, "%s.bad", outputPath);
  if (!out.commitAs(bad)) return false;
  const char* name = std::strrchr(bad, '/');
  name = name ? name + 1 : bad;
  char text[kStatusBytes];
  if (!r.complete)
    std::snprintf(text, sizeof text, "%s; kept as %s", kTextShortFile, name);
  else if (r.badPart > 0)
    std::snprintf(text, sizeof text, "CRC error in part %lld; kept as %s", r.badPart, name);
  else
    std::snprintf(text, sizeof text, "CRC error; kept as %s", name);
  Show(text);
  return true;
}

}  // namespace

void DecodeCollectedFile(PCSZ workFile, PCSZ outputPath, PCSZ writeErrorText, bool beep) {
  BinaryFileRewrite out(outputPath);
  if (!out) {
    Show(writeErrorText);
    return;
  }
  WinSendMsg(DecodePicture, SM_SETHANDLE, MPFROMLONG(static_cast<LONG>(DecodePictureFrames[0])), 0);
  Show(kTextUUDecoding);
  TextFile in(workFile, TextFile::Read);
  bool yenc = false;
  char beginLine[kYencLineBytes] = {};
  const bool found = in && SkipToBeginLine(in, beginLine, yenc);
  FileSink sink(out);
  bool kept = false;
  bool intact = true;
  int skipped = 0;
  if (found && yenc) {
    const YdecodeResult r = YdecodeFile(in, sink, beginLine);
    intact = r.intact && r.complete;
    kept = !r.writeFailed && FinishYenc(r, out, outputPath);
  } else {
    UudecodeResult r;
    if (found) r = UudecodeFile(in, sink);
    if (!r.complete) Show(kTextShortFile);
    skipped = r.skippedLines;
    kept = !r.writeFailed && out.commit();
  }
  if (!kept) {
    Show(writeErrorText);
    return;
  }
  if (beep) DosBeep(kDecodedBeepHz, kDecodedBeepMs);
  if (intact) ShowDone(skipped);
}
