// The trusted-certificates file and the trust question, asked once per
// certificate however many workers meet it at the same time.
#include "nntp/certificate_trust.h"

#include "data/text_lines.h"
#include "platform/os/textfile.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace nntp {
namespace {

// "host port fingerprint": a host of the setting, five digits, 95 characters.
constexpr int kTrustLineBytes = 512;
constexpr int kMaxPortDigits = 5;

// The questions under way (by host and port) and the certificates refused in
// this run (by host, port and fingerprint). The mutex also covers every
// rewrite of the file; it is never held while a box is up.
std::mutex trustLock;
std::condition_variable trustAnswered;
std::set<std::string> asking;
std::set<std::string> refused;
// Certificates the user trusted in this run that tidewell.tls could not
// keep: trusted still until the run ends, rather than asked about again.
std::set<std::string> acceptedUnsaved;

std::string ServerKey(const std::string& host, USHORT port) {
  return host + " " + std::to_string(port);
}

// "news.example.org:563", "[::1]:563".
std::string ServerText(const std::string& host, USHORT port) {
  const bool literal6 = host.find(':') != std::string::npos;
  return (literal6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ParseEntry(char* line, TrustedCertificate& entry) {
  char* host = std::strtok(line, " ");
  char* port = std::strtok(nullptr, " ");
  char* fingerprint = std::strtok(nullptr, " ");
  if (!host || !port || !fingerprint || std::strtok(nullptr, " ")) return false;
  if (std::strspn(port, "0123456789") != std::strlen(port) || std::strlen(port) > kMaxPortDigits)
    return false;
  long number = std::strtol(port, nullptr, 10);
  if (number <= 0 || number > 65535) return false;
  entry = {host, static_cast<USHORT>(number), fingerprint};
  return true;
}

const TrustedCertificate* Find(const std::vector<TrustedCertificate>& entries,
                               const std::string& host, USHORT port) {
  for (const TrustedCertificate& e : entries)
    if (e.host == host && e.port == port) return &e;
  return nullptr;
}

// A SHA-256 fingerprint is 32 bytes "AB:CD:..."; shown as lines of 16 bytes
// it never wraps inside a byte wherever the box breaks its text.
constexpr size_t kFingerprintBytesPerLine = 16;
constexpr size_t kFingerprintByteChars = 3;  // "AB:"

std::string FingerprintLines(const std::string& fingerprint) {
  const size_t lineChars = kFingerprintBytesPerLine * kFingerprintByteChars;
  std::string text;
  for (size_t at = 0; at < fingerprint.size(); at += lineChars) {
    std::string line = fingerprint.substr(at, lineChars);
    if (at + lineChars < fingerprint.size() && line.back() == ':') line.pop_back();
    text += (at ? "\n" : "") + line;
  }
  return text;
}

std::string QuestionText(const std::string& host, USHORT port, const TlsPeer& peer) {
  return "The certificate of " + ServerText(host, port) + " is not trusted: " + peer.problem +
         ".\n\nSHA-256 fingerprint:\n" + FingerprintLines(peer.fingerprint) + "\n\n" +
         kTextTrustQuestion;
}

std::string ChangedText(const std::string& host, USHORT port, const TlsPeer& peer,
                        const std::string& stored) {
  return "The certificate of " + ServerText(host, port) +
         " is not the one trusted before.\n\nSHA-256 fingerprint now:\n" +
         FingerprintLines(peer.fingerprint) + "\n\nTrusted before:\n" + FingerprintLines(stored) +
         "\n\nThe connection is refused.";
}

// Stores the certificate for host:port, in place of one stored before; false
// when the file could not be rewritten.
bool Remember(const std::string& host, USHORT port, const std::string& fingerprint) {
  std::vector<TrustedCertificate> entries = ReadTrustFile();
  bool replaced = false;
  for (TrustedCertificate& e : entries)
    if (e.host == host && e.port == port) {
      e.fingerprint = fingerprint;
      replaced = true;
    }
  if (!replaced) entries.push_back({host, port, fingerprint});
  return WriteTrustFile(entries);
}

bool Refuse(StatusSink& status) {
  status.show(kTextCertificateNotTrusted);
  return false;
}

}  // namespace

std::vector<TrustedCertificate> ReadTrustFile(PCSZ fileName) {
  std::vector<TrustedCertificate> entries;
  TextFile file(fileName, TextFile::Read);
  if (!file) return entries;
  char line[kTrustLineBytes];
  bool cut = false;
  // A line too long for an entry is left out whole: a piece of it must not
  // read as an entry of its own.
  while (ReadWholeLine(file, line, sizeof line, &cut)) {
    if (std::strcmp(line, ".") == 0) break;
    TrustedCertificate entry;
    if (!cut && ParseEntry(line, entry)) entries.push_back(entry);
  }
  return entries;
}

bool WriteTrustFile(const std::vector<TrustedCertificate>& entries, PCSZ fileName) {
  TextFileRewrite file(fileName, kTrustFilePermissions);
  if (!file) return false;
  for (const TrustedCertificate& e : entries)
    file.printf("%s %u %s\n", e.host.c_str(), static_cast<unsigned>(e.port), e.fingerprint.c_str());
  file.puts(".\n");
  return file.commit();
}

bool AcceptCertificate(const std::string& host, USHORT port, const TlsPeer& peer,
                       StatusSink& status) {
  if (peer.trusted) return true;
  if (peer.fingerprint.empty()) return Refuse(status);
  const std::string server = ServerKey(host, port);
  const std::string certificate = server + " " + peer.fingerprint;

  std::unique_lock<std::mutex> hold(trustLock);
  trustAnswered.wait(hold, [&] { return asking.count(server) == 0; });
  if (refused.count(certificate)) {
    // The status window is reached through the main thread: never with the
    // lock held.
    hold.unlock();
    return Refuse(status);
  }
  if (acceptedUnsaved.count(certificate)) return true;
  const std::vector<TrustedCertificate> entries = ReadTrustFile();
  if (const TrustedCertificate* stored = Find(entries, host, port)) {
    if (stored->fingerprint == peer.fingerprint) return true;
    // Said once per run; later connections are refused without a box.
    refused.insert(certificate);
    const std::string text = ChangedText(host, port, peer, stored->fingerprint);
    hold.unlock();
    status.alert(kCaptionServerCertificate, text.c_str());
    return Refuse(status);
  }

  asking.insert(server);
  hold.unlock();
  const bool yes = status.confirm(kCaptionServerCertificate, QuestionText(host, port, peer).c_str());
  hold.lock();
  bool unsaved = false;
  if (yes) {
    unsaved = !Remember(host, port, peer.fingerprint);
    if (unsaved) acceptedUnsaved.insert(certificate);
  } else {
    refused.insert(certificate);
  }
  asking.erase(server);
  hold.unlock();
  trustAnswered.notify_all();
  if (unsaved) status.show(kTextCannotSaveTrustFile);
  return yes ? true : Refuse(status);
}

void ForgetRefusedCertificates() {
  std::lock_guard<std::mutex> hold(trustLock);
  refused.clear();
  acceptedUnsaved.clear();
}

}  // namespace nntp
