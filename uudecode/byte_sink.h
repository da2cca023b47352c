// Where a decoder puts the bytes it decodes: the output file, or memory in
// tests.
#pragma once
#include <cstddef>

#include "platform/os/textfile.h"

class ByteSink {
 public:
  // False when the bytes could not be written.
  virtual bool write(const unsigned char* data, std::size_t n) = 0;

 protected:
  ~ByteSink() = default;
};

// A decoded file on its way to its name (see BinaryFileRewrite).
class FileSink final : public ByteSink {
 public:
  explicit FileSink(BinaryFileRewrite& file) : file_(file) {}
  bool write(const unsigned char* data, std::size_t n) override { return file_.write(data, n); }

 private:
  BinaryFileRewrite& file_;
};
