// The download pass: every article marked in tidewell.oft fetched with
// ARTICLE into the offline message file, behind a tag line naming its group.
#pragma once
#include <atomic>
#include <string>

#include "nntp/server_connection.h"
#include "nntp/status_sink.h"
#include "platform/types.h"

inline constexpr char kTextOfflineConnecting[] = "Connecting to Server..";
inline constexpr char kTextOfflineConnected[] = "Connection Established.";
inline constexpr char kTextMarkFirst[] = "Mark Articles For Download First.";
inline constexpr char kTextDownloading[] = "Downloading Articles.";
inline constexpr char kTextDownloadDone[] = "Done.";
inline constexpr char kTextStillDownloading[] = "Still Downloading..";
inline constexpr char kTextOfflineFileNotWritten[] =
    "Error, Cannot write tidewell.off. The marks are kept.";
inline constexpr char kTextDownloadCutShort[] =
    "Error, Connection lost. The marks are kept for the next download.";
inline constexpr char kTextMarksNotRemoved[] = "Done. Error, Cannot remove tidewell.oft.";

// A download pass is running: set by StartOfflineWorker, cleared by the
// worker at its very end. A second pass is refused meanwhile, so two never
// write the same files.
inline std::atomic<int> OfflineActive{0};

// What the pass takes from the settings, copied when it starts.
struct OfflineStart {
  std::string newsServer;
  int useAuthentication = 0;
  std::string loginName;
  std::string loginPassword;
  // Keep the offline file's entries and add to them (else replace it).
  bool keepOfflineFile = false;
};

// The pass itself, in the current directory, reporting on `status`. The
// previous offline file is replaced only when every marked article has
// been asked for; the marks it carried out are then removed. However it
// ends early, the offline file and the marks stay as they were.
void RunOfflinePass(const OfflineStart& start, nntp::ServerConnection& conn,
                    nntp::StatusSink& status);

// The thread: reports on StatusLine only.
void OfflineWorker(HWND hwndMain, OfflineStart& start);

// Download Offline Headers Now: starts the pass with the settings as they
// are now, or says "Still Downloading.." while one runs.
void StartOfflineWorker(HWND hwndMain);
