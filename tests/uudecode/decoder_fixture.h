// Decoders fed the way the worker feeds them: a work file in text mode
// holding the lines as the server sent them (CR LF included), read back
// from just after its begin line.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "data/data_temp_dir.h"
#include "platform/os/textfile.h"
#include "uudecode/byte_sink.h"

namespace decodetest {

class StringSink final : public ByteSink {
 public:
  bool write(const unsigned char* data, std::size_t n) override {
    bytes.append(reinterpret_cast<const char*>(data), n);
    return true;
  }
  std::string bytes;
};

// Writes `lines` (each with its own line end) to a work file in text mode,
// as the worker stores lines received from the server.
inline std::string WriteWorkFile(const DataTempDir& dir, const std::string& lines) {
  const std::string path = dir.file("file.uue");
  TextFile f(path.c_str(), TextFile::Write);
  f.write(lines.data(), lines.size());
  return path;
}

// Lines separated by "\n" given CR LF line ends, as the server sends them.
inline std::string ServerLines(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace decodetest
