// Certificates the user chose to trust although no CA vouches for them,
// kept per host and port in tidewell.tls in the user directory, and the
// question that puts them there.
//
// tidewell.tls holds one line per server, "host port fingerprint" (the
// fingerprint is the certificate's SHA-256 as "AB:CD:..."), and ends with a
// line ".". It is rewritten whole through a temporary file, readable by the
// user only.
#pragma once
#include "nntp/status_sink.h"
#include "platform/os/socket.h"
#include "platform/types.h"

#include <string>
#include <vector>

namespace nntp {

inline constexpr char kTrustFileName[] = "tidewell.tls";
constexpr unsigned kTrustFilePermissions = 0600;

inline constexpr char kCaptionServerCertificate[] = "Server certificate";
inline constexpr char kTextTrustQuestion[] = "Trust this server's certificate?";
inline constexpr char kTextCertificateNotTrusted[] = "Certificate not trusted.";
inline constexpr char kTextCannotSaveTrustFile[] = "Cannot save tidewell.tls";

struct TrustedCertificate {
  std::string host;
  USHORT port = 0;
  std::string fingerprint;
};

// The entries of the file; a missing file and lines that do not read as an
// entry give nothing.
std::vector<TrustedCertificate> ReadTrustFile(PCSZ fileName = kTrustFileName);
bool WriteTrustFile(const std::vector<TrustedCertificate>& entries,
                    PCSZ fileName = kTrustFileName);

// Decides whether the connection to host:port may go on with the
// certificate the handshake found. One a CA vouches for is accepted. One
// stored for host:port with the same fingerprint is accepted silently; a
// different stored one is refused with an alert saying so. Otherwise the user
// is asked (the reason and the fingerprint in the question): Yes stores it
// for host:port (when the file cannot be rewritten the status says so and the
// certificate is trusted for the rest of the run), No refuses it for the rest
// of the run. While one worker asks about host:port, others wanting the same
// wait for the answer instead of asking again. On refusal the status shows "Certificate not trusted.".
bool AcceptCertificate(const std::string& host, USHORT port, const TlsPeer& peer,
                       StatusSink& status);

// Forgets the refusals and the unsaved trust of this run (the tests run
// several "runs" in one process).
void ForgetRefusedCertificates();

}  // namespace nntp
