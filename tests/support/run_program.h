// Runs a program of the machine for a test (a peer such as GNU sharutils'
// uuencode), with argv and files for its standard input and output.
#pragma once
#include <string>
#include <vector>

namespace twtest {

// The program's exit status, or -1 when it could not be started. An empty
// file name leaves that stream as it is.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdinFile,
               const std::string& stdoutFile);

// The bytes of a file; "" when it is missing. Written whole.
std::string ReadBinaryFile(const std::string& name);
void WriteBinaryFile(const std::string& name, const std::string& bytes);

}  // namespace twtest
