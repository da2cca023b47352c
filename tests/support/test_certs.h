// Throwaway certificates for the TLS tests, made once per test program by
// scripts/test-certs in a temporary directory removed at exit:
//   ca.pem                  the test CA
//   server.pem / .key       localhost, 127.0.0.1 and ::1, signed by the CA
//   other.pem / .key        other.example only, signed by the CA
//   selfsigned.pem / .key   localhost and 127.0.0.1, signed by itself
//   selfsigned2.pem / .key  the same names with another key
#pragma once
#include <string>
#include <vector>

namespace testcerts {

// The directory of the files; empty when they could not be made (the
// reason is in Problem()).
const std::string& Dir();
const std::string& Problem();
inline std::string File(const std::string& name) { return Dir() + "/" + name; }

// The SHA-256 fingerprint of a certificate file as `openssl x509
// -fingerprint -sha256` prints it ("AB:CD:..."), for comparing with ours.
std::string OpensslFingerprint(const std::string& pemFile);

// Runs a program (argv[0] found on PATH) with its output in `output`;
// true when it exited with 0.
bool RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace testcerts
