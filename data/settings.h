// The settings record: servers, identity, authentication, sort order,
// decoding and the web browser. One global instance, `settings`, read by every
// subsystem; news.rc (in the user directory) and tidewell.vwr keep it.
#pragma once
#include <cstddef>

// The order of the article list.
enum SortMethod : int { SortAscending = 1, SortDescending = 2, SortThreaded = 3, SortThreads = 4 };

// Text fields hold 999 characters and a terminator.
constexpr std::size_t kSettingsTextBytes = 1000;
constexpr std::size_t kWebBrowserBytes = 256;         // 255 characters
constexpr std::size_t kBrowserParametersBytes = 100;  // 99 characters
// news.rc has exactly this many lines.
constexpr int kSettingsFileLines = 16;

inline constexpr const char* kSettingsFileName = "news.rc";
inline constexpr const char* kViewersFileName = "tidewell.vwr";
// The program that opens web addresses when the viewers file names none.
inline constexpr const char* kDefaultWebBrowser = "xdg-open";

// Fields in the order of the lines of news.rc.
struct Settings {
  char newsServer[kSettingsTextBytes] = {};      // word
  char mailServer[kSettingsTextBytes] = {};      // word
  char emailAddress[kSettingsTextBytes] = {};    // word
  char realName[kSettingsTextBytes] = {};        // line
  char organization[kSettingsTextBytes] = {};    // line
  // Set by the group-list workers while the main thread may save: use
  // SetGroupCount / QueryGroupCount from other threads.
  int groupCount = 0;
  int sortMethod = SortThreads;  // a new news.rc gets the reference threads
  int reservedNumber1 = 0;                       // kept as read, written back
  char decodeDirectory[kSettingsTextBytes] = {}; // word
  int beepOnDecode = 0;
  char reservedText[kSettingsTextBytes] = {};    // line, kept as read
  // What a download pass does with the offline file already there: 1 keeps
  // its entries and adds the new ones; 0 (the default, and what older files
  // hold on this line) or any other value replaces it.
  int keepOfflineFile = 0;
  int reservedNumber3 = 0;
  int useAuthentication = 0;
  char loginName[kSettingsTextBytes] = {};       // word
  char loginPassword[kSettingsTextBytes] = {};   // word
  // Kept in tidewell.vwr.
  char webBrowser[kWebBrowserBytes] = "xdg-open";
  char browserParameters[kBrowserParametersBytes] = {};
};

extern Settings settings;

// Reads news.rc from the current directory into `record`. Fields whose lines
// are missing or hold nothing usable keep their values (the defaults at
// start-up). False when the file does not exist (the notebook is then due).
bool LoadSettings(Settings& record = settings, const char* fileName = kSettingsFileName);
// Writes all 16 lines of news.rc anew, readable by its owner only (it holds
// the NNTP password). False when the file could not be written; the record
// stays as it is.
bool SaveSettings(const Settings& record = settings, const char* fileName = kSettingsFileName);

// Reads tidewell.vwr: the first word of line 1 is the browser, line 2 its
// parameters. A missing file changes nothing; false then.
bool ReadViewersFile(Settings& record = settings, const char* fileName = kViewersFileName);
// Writes tidewell.vwr anew: browser, parameters and the closing ".".
bool WriteViewersFile(const Settings& record = settings, const char* fileName = kViewersFileName);

// groupCount as one whole integer between threads.
void SetGroupCount(int count, Settings& record = settings);
int QueryGroupCount(const Settings& record = settings);
