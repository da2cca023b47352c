// Operating-system services: beeps, sleeping, files and directories, printing,
// starting other programs, the process end.
#pragma once
#include "platform/types.h"
#include <atomic>
#include <string>
#include <vector>

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_GEN_FAILURE = 31;

// Plays a tone where the machine has sound (nothing where it has none) and
// returns after `ms` milliseconds. Every call is recorded for tests.
APIRET DosBeep(ULONG frequencyHz, ULONG ms);
APIRET DosSleep(ULONG ms);
APIRET DosDelete(PCSZ fileName);
APIRET DosCreateDir(PCSZ path, void* reserved = nullptr);
APIRET DosSetCurrentDir(PCSZ path);
// Copies a file. A destination of "prn" prints the text file through the
// system's spooler (`lp`), started with argv and waited for: a missing
// spooler, or one that refuses the job, fails the copy. So does one that has
// not answered within PrintWaitMs (it is stopped then): a spooler that
// cannot reach its server must not hold the caller for ever.
APIRET DosCopy(PCSZ source, PCSZ target, ULONG options);

// How long a print waits for lp to hand the job on; tests shorten it.
constexpr int kPrintWaitMs = 60'000;
inline std::atomic<int> PrintWaitMs{kPrintWaitMs};

// Starting another program as an independent session.
constexpr USHORT SSF_RELATED_INDEPENDENT = 0;
constexpr USHORT SSF_FGBG_FORE = 0;
constexpr USHORT SSF_TRACEOPT_NONE = 0;
constexpr USHORT SSF_INHERTOPT_SHELL = 0;
constexpr USHORT SSF_TYPE_DEFAULT = 0;
constexpr USHORT SSF_CONTROL_MAXIMIZE = 0x0002;
constexpr USHORT SSF_CONTROL_SETPOS = 0x8000;
struct STARTDATA {
  USHORT Length = sizeof(STARTDATA);
  USHORT Related = SSF_RELATED_INDEPENDENT;
  USHORT FgBg = SSF_FGBG_FORE;
  USHORT TraceOpt = SSF_TRACEOPT_NONE;
  PCSZ PgmTitle = nullptr;
  PCSZ PgmName = nullptr;    // program, looked up on PATH
  PCSZ PgmInputs = nullptr;  // argument text, split into words (never a shell)
  PCSZ PgmArgument = nullptr;  // one more argument after those words, passed whole
  USHORT InheritOpt = SSF_INHERTOPT_SHELL;
  USHORT SessionType = SSF_TYPE_DEFAULT;
  USHORT PgmControl = 0;
};
// Starts the program detached; the caller does not wait.
APIRET DosStartSession(const STARTDATA* data, ULONG* sessionId, ULONG* processId);

// Splits an argument text into words at blanks and tabs; no quoting, no
// expansion of any kind.
std::vector<std::string> SplitArgumentWords(const char* text);

// Ends the process at once with `code`, without running static destructors
// (workers still running simply end with the process).
[[noreturn]] void OsQuickExit(int code);

// The current directory, for tests and diagnostics.
std::string OsCurrentDir();
bool OsFileExists(PCSZ name);

// Test observation.
namespace ostest {
struct Beep { ULONG frequencyHz; ULONG ms; };
std::vector<Beep> Beeps();
void ClearBeeps();
// While set, DosBeep records without sound and returns at once.
void SetSilentBeeps(bool silent);
// Argv of the programs started by DosStartSession and DosCopy(.., "prn"),
// most recent last.
std::vector<std::vector<std::string>> StartedPrograms();
void ClearStartedPrograms();
}  // namespace ostest
