// The decode queue worker: fetches the queued articles one after another,
// collects the encoded lines of each file (uuencoded or yEnc) in the work
// file and decodes every complete file into the decode directory.
#pragma once
#include "data/settings.h"
#include "nntp/news_session.h"
#include "platform/types.h"

// Status texts of the worker in DecodeStatusLine.
inline constexpr char kTextDecodeLoadingArticle[] = "Loading article...";

// What a run is started with: the settings as they were when it was asked
// for; changes made while it runs reach the next run.
struct DecodeStart {
  nntp::NewsServerSettings news;
  char decodeDirectory[kSettingsTextBytes] = {};
  int beepOnDecode = 0;
};

// The thread; `hwndMain` receives UM_DECODEPROGRESS and UM_DECODEQUEUE.
void UUDecodeWorker(HWND hwndMain, DecodeStart& start);

// Decodes the articles waiting in the decode queue; started only while
// DecodeBusy is 0.
void StartUUDecodeWorker(HWND hwndMain);
