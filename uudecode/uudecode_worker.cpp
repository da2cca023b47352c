// The decode queue worker.
//
// For each queue entry: GROUP, STAT, XHDR lines and BODY. Outside a file the
// body is searched for a begin line ("begin " or "=ybegin "); inside one (a
// file in several parts) the next article contributes from its first data
// line ("M" for uuencode, "=ybegin " for a yEnc part). Every body line from
// there to the end of the article goes into the work file; once a file's
// end has been seen ("end", or the "=yend" of a yEnc file's last part) the
// work file is decoded into the decode directory.
//
// The queue belongs to the main thread: the worker only reads its first
// entry and asks the window (UM_DECODEQUEUE, sent) for every change. Its
// last test for an empty queue and the clearing of DecodeBusy are one such
// request, so an entry queued while the worker ends always finds either the
// worker still taking entries or DecodeBusy clear and a new worker started.
#include "uudecode/uudecode_worker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nntp/server_connection.h"
#include "nntp/worker_scope.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"
#include "platform/os/thread.h"
#include "platform/pm/pm.h"
#include "shell/flags.h"
#include "shell/messages.h"
#include "shell/windows.h"
#include "uudecode/collected_file.h"
#include "uudecode/decode_queue.h"
#include "uudecode/output_names.h"
#include "uudecode/yenc_decoder.h"

namespace {

constexpr LONG kClearBar = -1;
constexpr int kPercentStep = 5;
constexpr int kLastFrame = DECODE_FRAME_COUNT - 1;
// The status text naming an article that is gone.
constexpr std::size_t kGoneTextBytes = kDecodeNumberBytes + kDecodeGroupBytes + 40;

// How taking an article ended.
enum class Taken {
  Done,     // the entry is finished with; go on
  Aborted,  // Abort All was found
  NoGroup,  // the group was refused: the worker ends, the queue stays
  Lost,     // the connection ended in the middle
};

// What a run knows about the file being collected.
struct Collecting {
  TextFile work;
  bool insideFile = false;
  bool dataLocated = false;
  bool endSeen = false;
  bool yenc = false;
  YencHeader yencPart;  // the headers of the yEnc part being read
  char fileName[kDecodeNameChars + 1] = {};
  long lineCount = 0;
  long linesRead = 0;
  int lastPercent = -1;
};

struct Run {
  HWND hwndMain;
  const DecodeStart& start;
  nntp::ServerConnection& conn;
  Collecting file;
  char line[nntp::kReplyLineBytes] = {};
  bool lineStart = true;  // `line` begins a body line (not the rest of a long one)
  char gone[kGoneTextBytes] = {};
};

void ShowDecodeStatus(PCSZ text) { WinSetWindowText(DecodeStatusLine, text); }

LONG AskQueue(HWND hwndMain, LONG what) {
  return LONGFROMMR(WinSendMsg(hwndMain, UM_DECODEQUEUE, MPFROMLONG(what), 0));
}

// ---------------------------------------------------------------- check points

// True when Abort All was asked for.
bool AbortAsked() { return DecodeAbort != 0; }

// Waits while paused, testing for Abort All after every sleep. True when
// the worker must abort.
bool WaitWhilePaused() {
  while (DecodePaused != 0) {
    DosSleep(1);
    if (AbortAsked()) return true;
  }
  return false;
}

// ---------------------------------------------------------------- replies

// Reads the next body line into run.line, a leading doubled dot undone.
// False at the terminating line, at the end of the connection, or when the
// read timed out; `terminated` tells the first apart.
bool ReadBodyLine(Run& run, bool& terminated) {
  terminated = false;
  if (!run.conn.readLine()) return false;
  run.lineStart = !run.conn.lineIsContinuation();
  if (run.lineStart && nntp::IsTerminatorLine(run.conn.line)) {
    terminated = true;
    return false;
  }
  const char* text = run.conn.line;
  if (run.lineStart && text[0] == '.' && text[1] == '.') ++text;
  std::snprintf(run.line, sizeof run.line, "%s", text);
  return true;
}

// The line count of an XHDR reply whose status line was read: the second
// word of its data line. -1 when the reply carries no data line; 0 when the
// word is not a number. The reply is read to its end.
long XhdrLines(Run& run, bool& lost) {
  lost = false;
  if (!nntp::IsDataFollowing(run.conn.line)) return -1;
  long count = -1;
  bool terminated = false;
  while (ReadBodyLine(run, terminated)) {
    if (count >= 0 || !run.lineStart) continue;
    char number[32] = {}, value[32] = {};
    count = std::sscanf(run.line, "%31s %31s", number, value) == 2 ? std::atol(value) : 0;
    if (count < 0) count = 0;
  }
  lost = !terminated;
  return count;
}

// The article's line count, from "xhdr lines" or, when that gives no data
// line (articles without a Lines: header), from "xhdr :lines". False when
// the connection ended.
bool QueryLineCount(Run& run, const char* number) {
  bool lost = false;
  for (const char* field : {"lines", ":lines"}) {
    if (!run.conn.send("xhdr %s %s\r\n", field, number) || !run.conn.readLine()) return false;
    const long count = XhdrLines(run, lost);
    if (lost) return false;
    if (count >= 0) {
      run.file.lineCount = count;
      return true;
    }
  }
  run.file.lineCount = 0;
  return true;
}

// ---------------------------------------------------------------- collecting

bool IsBeginLine(const char* line) { return IsUuBeginLine(line) || IsYencBeginLine(line); }

void StartFile(Collecting& f, const char* beginLine) {
  BeginLineName(beginLine, f.fileName, sizeof f.fileName);
  f.yenc = IsYencBeginLine(beginLine);
  f.yencPart = YencHeader{};
  if (f.yenc) ParseYencBegin(beginLine, f.yencPart);
}

// The work file anew, empty.
bool NewWorkFile(Collecting& f) {
  f.work.close();
  return f.work.open(kWorkFileName, TextFile::Write);
}

// A line that ends the file being collected once it has been read.
void NoteFileEnd(Collecting& f, const char* line, bool lineStart) {
  if (!lineStart) return;
  if (!f.yenc) {
    if (std::strncmp(line, "end", 3) == 0) f.endSeen = true;
    return;
  }
  if (IsYencBeginLine(line)) ParseYencBegin(line, f.yencPart);
  else if (std::strncmp(line, "=ypart ", 7) == 0) ParseYencPart(line, f.yencPart);
  else if (std::strncmp(line, "=yend", 5) == 0 && IsLastYencPart(f.yencPart)) f.endSeen = true;
}

void ShowFrame(int frame) {
  WinSendMsg(DecodePicture, SM_SETHANDLE, MPFROMLONG(static_cast<LONG>(DecodePictureFrames[frame])), 0);
}

// Reports every fifth percent of the article once, when it changes.
void ReportProgress(Run& run) {
  Collecting& f = run.file;
  if (f.lineCount <= 0) return;
  const int percent = static_cast<int>(f.linesRead * 100 / f.lineCount);
  if (percent % kPercentStep != 0 || percent == f.lastPercent) return;
  f.lastPercent = percent;
  const int frame = percent / kPercentStep;
  ShowFrame(frame < kLastFrame ? frame : kLastFrame);
  WinSendMsg(run.hwndMain, UM_DECODEPROGRESS, MPFROMLONG(percent < 100 ? percent : 100), 0);
}

void DecodeInto(const Run& run, const char* fileName, PCSZ writeErrorText, bool beep) {
  char directory[kSettingsTextBytes];
  DecodeDirectory(run.start.decodeDirectory, directory, sizeof directory);
  char path[kDecodePathBytes];
  if (!DecodeOutputPath(directory, fileName, path, sizeof path)) {
    ShowDecodeStatus(writeErrorText);
    return;
  }
  DecodeCollectedFile(kWorkFileName, path, writeErrorText, beep);
}

// A further begin line inside the article: the file collected so far is
// decoded, and the new one starts in a fresh work file.
void DecodeBeforeFurtherBegin(Run& run) {
  Collecting& f = run.file;
  f.work.close();
  DecodeInto(run, f.fileName, kTextDiskWriteErrorInside, false);
  NewWorkFile(f);
  StartFile(f, run.line);
}

bool IsFurtherBegin(const Collecting& f, const char* line) {
  if (IsUuBeginLine(line)) return true;
  // A yEnc file's next part begins with its own "=ybegin"; only after the
  // file's end does one start another file.
  return IsYencBeginLine(line) && (!f.yenc || f.endSeen);
}

// The lines from the current one to the end of the article into the work
// file.
Taken CollectToEnd(Run& run) {
  Collecting& f = run.file;
  bool terminated = false;
  for (;;) {
    if (run.lineStart && IsFurtherBegin(f, run.line)) DecodeBeforeFurtherBegin(run);
    ++f.linesRead;
    ReportProgress(run);
    if (AbortAsked()) return Taken::Aborted;
    f.work.puts(run.line);
    const bool more = ReadBodyLine(run, terminated);
    if (!more) f.dataLocated = false;
    else NoteFileEnd(f, run.line, run.lineStart);
    if (WaitWhilePaused()) return Taken::Aborted;
    if (!more) return terminated ? Taken::Done : Taken::Lost;
  }
}

// In a continuation: up to the part's first data line. False when the
// article ended first.
bool FindDataLine(Run& run, bool& terminated) {
  while (ReadBodyLine(run, terminated)) {
    if (!run.lineStart) continue;
    if (run.file.yenc ? IsYencBeginLine(run.line) : run.line[0] == 'M') {
      run.file.dataLocated = true;
      NoteFileEnd(run.file, run.line, true);
      return true;
    }
  }
  return false;
}

// Outside a file: up to a begin line, with the check points after every
// line. False when the article ended first (or the worker must abort).
bool FindBeginLine(Run& run, bool& terminated, bool& abort) {
  abort = false;
  while (ReadBodyLine(run, terminated)) {
    if (WaitWhilePaused() || AbortAsked()) {
      abort = true;
      return false;
    }
    if (run.lineStart && IsBeginLine(run.line)) return true;
  }
  return false;
}

void ShowGone(Run& run, const DecodeQueueEntry& entry) {
  std::snprintf(run.gone, sizeof run.gone, "No article %s in %s.", entry.number, entry.group);
  ShowDecodeStatus(run.gone);
}

void ShowLost(Run& run, const DecodeQueueEntry& entry) {
  std::snprintf(run.gone, sizeof run.gone, "Connection lost during article %s.", entry.number);
  ShowDecodeStatus(run.gone);
}

// GROUP, STAT, XHDR and BODY for the first entry; its body lines up to the
// end of the article.
Taken TakeArticle(Run& run, const DecodeQueueEntry& entry) {
  nntp::ServerConnection& conn = run.conn;
  if (!nntp::SelectGroup(conn, entry.group)) return conn.line[0] ? Taken::NoGroup : Taken::Lost;
  if (!nntp::IsGroupSelected(conn.line)) return Taken::NoGroup;
  // A number that could end a command early is never sent.
  if (entry.number[0] == '\0' || !nntp::IsCommandArgument(entry.number)) {
    ShowGone(run, entry);
    return Taken::Done;
  }
  if (!conn.send("stat %s\r\n", entry.number) || !conn.readLine()) return Taken::Lost;
  if (!nntp::IsArticleFound(conn.line)) {
    ShowGone(run, entry);
    return Taken::Done;
  }
  if (!QueryLineCount(run, entry.number)) return Taken::Lost;
  if (!conn.send("body\r\n") || !conn.readLine()) return Taken::Lost;
  if (!nntp::IsDataFollowing(conn.line)) {
    ShowGone(run, entry);
    return Taken::Done;
  }
  Collecting& f = run.file;
  f.lastPercent = -1;
  bool terminated = false;
  if (f.insideFile && !f.dataLocated) {
    if (!FindDataLine(run, terminated)) return terminated ? Taken::Done : Taken::Lost;
  } else if (!f.insideFile) {
    bool abort = false;
    if (!FindBeginLine(run, terminated, abort))
      return abort ? Taken::Aborted : terminated ? Taken::Done : Taken::Lost;
    f.insideFile = true;
    StartFile(f, run.line);
    ShowDecodeStatus(kTextDecodeLoadingArticle);
    WinSendMsg(run.hwndMain, UM_DECODEPROGRESS, MPFROMLONG(kClearBar), 0);
  }
  f.work.puts(run.line);
  f.linesRead = 1;
  if (!ReadBodyLine(run, terminated)) {
    f.dataLocated = false;
    return terminated ? Taken::Done : Taken::Lost;
  }
  NoteFileEnd(f, run.line, run.lineStart);
  return CollectToEnd(run);
}

// ---------------------------------------------------------------- the run

void FinishFile(Run& run) {
  Collecting& f = run.file;
  f.work.close();
  DecodeInto(run, f.fileName, kTextDiskWriteError, run.start.beepOnDecode == 1);
  f.insideFile = false;
  f.dataLocated = false;
  f.endSeen = false;
}

// Ends the run after Abort All: the work file emptied, the queue emptied.
void Abort(Run& run) {
  NewWorkFile(run.file);
  run.file.work.close();
  run.conn.close();
  AskQueue(run.hwndMain, kDecodeQueueAbort);
}

// Clears DecodeBusy when the worker ends without handing it back through
// the window. A run that ends early (no session, a refused login) with an
// Abort All waiting carries it out on the way, as Abort All does while no
// worker runs, rather than leave it to cut a later run short.
class BusyFlag {
 public:
  explicit BusyFlag(HWND hwndMain) : hwndMain_(hwndMain) {}
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  ~BusyFlag() {
    if (handedBack_) return;
    if (DecodeAbort != 0 && AskQueue(hwndMain_, kDecodeQueueAbort) == 1) return;
    DecodeBusy = 0;
  }
  void handedBack() { handedBack_ = true; }

 private:
  HWND hwndMain_;
  bool handedBack_ = false;
};

}  // namespace

// The session for the next article: the one open, or a new one after the
// server closed the last. False when none could be opened.
bool EnsureSession(nntp::ServerConnection& conn, const DecodeStart& start, nntp::StatusSink& status) {
  if (conn.isOpen()) return true;
  nntp::NewsSessionArgs session(start.news);
  session.greeting = nntp::GreetingTest::Ignored;  // the greeting is not judged
  return nntp::OpenNewsSession(conn, session, status) == nntp::NewsSession::Open;
}

void UUDecodeWorker(HWND hwndMain, DecodeStart& start) {
  BusyFlag busy(hwndMain);  // made first, so it is given back after the scope closes everything
  nntp::WorkerScope scope(StatusLine);
  DecodeBusy = 1;
  nntp::ServerConnection& conn = scope.connection();
  if (!EnsureSession(conn, start, scope.status())) return;
  Run run{hwndMain, start, conn, {}, {}, true, {}};
  if (WaitWhilePaused()) {
    Abort(run);
    busy.handedBack();
    return;
  }
  for (;;) {
    DecodeQueueEntry entry;
    if (!CopyDecodeEntry(0, entry)) {
      if (run.file.insideFile) FinishFile(run);  // the rest never came
      const LONG answer = AskQueue(hwndMain, kDecodeQueueEndIfEmpty);
      if (answer == 1) busy.handedBack();
      if (answer != 2) return;
      continue;
    }
    if (!EnsureSession(conn, start, scope.status())) return;
    if (!run.file.insideFile && !NewWorkFile(run.file)) {
      ShowDecodeStatus(kTextDiskWriteError);
      return;
    }
    switch (TakeArticle(run, entry)) {
      case Taken::Aborted:
        Abort(run);
        busy.handedBack();
        return;
      case Taken::NoGroup:
        ShowDecodeStatus(nntp::kTextNoSuchGroup);
        DecodeAbort = 0;
        return;
      case Taken::Lost:
        // What was collected of this file is cut off: it is dropped.
        ShowLost(run, entry);
        conn.close();
        run.file.insideFile = run.file.dataLocated = run.file.endSeen = false;
        break;
      case Taken::Done: break;
    }
    if (!run.file.insideFile) run.file.work.close();
    AskQueue(hwndMain, kDecodeQueueRemoveFirst);
    if (run.file.endSeen) FinishFile(run);
  }
}

void StartUUDecodeWorker(HWND hwndMain) {
  if (DecodeBusy != 0) return;
  DecodeStart start;
  start.news = nntp::CopyNewsServerSettings();
  std::snprintf(start.decodeDirectory, sizeof start.decodeDirectory, "%s", settings.decodeDirectory);
  start.beepOnDecode = settings.beepOnDecode;
  DecodeBusy = 1;
  if (!StartWorker(UUDecodeWorker, hwndMain, start)) DecodeBusy = 0;
}
