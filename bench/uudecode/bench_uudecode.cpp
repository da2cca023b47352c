// Decoding a collected 10 MB file, the work file into the output, against
// GNU sharutils' uudecode on the same data; and a 10 MB yEnc file against
// the floor of a plain read and write of its bytes.
//
// Our side reads the work file as the worker leaves it (every line as the
// server sent it, stored in text mode) and writes the output through its
// temporary and rename; uudecode reads uuencode's own text. Each is timed
// in several rounds beside the other; the ratios are of the medians. The
// outputs must be byte-identical to the original.
#include "platform/os/textfile.h"
#include "support/run_program.h"
#include "support/yenc_encoder.h"
#include "uudecode/byte_sink.h"
#include "uudecode/uu_line_decoder.h"
#include "uudecode/yenc_decoder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileBytes = 10u * 1024u * 1024u;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Bytes(std::size_t n) {
  std::string out(n, '\0');
  std::uint32_t x = 2026u;
  for (char& b : out) {
    x = x * 1103515245u + 12345u;
    b = static_cast<char>(x >> 24);
  }
  return out;
}

// `text` with CR LF line ends, written in text mode: the work file.
void WriteWorkFile(const std::string& path, const std::string& text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 40);
  for (char c : text) {
    if (c == '\n' && (lines.empty() || lines.back() != '\r')) lines += '\r';
    lines += c;
  }
  TextFile f(path.c_str(), TextFile::Write);
  f.write(lines.data(), lines.size());
}

bool SkipLine(TextFile& in) {
  char line[kYencLineBytes];
  return in.gets(line, sizeof line);
}

double OursUu(const std::string& work, const std::string& out) {
  const auto start = Clock::now();
  TextFile in(work.c_str(), TextFile::Read);
  SkipLine(in);
  BinaryFileRewrite file(out.c_str());
  FileSink sink(file);
  UudecodeFile(in, sink);
  file.commit();
  return MsSince(start);
}

double OursYenc(const std::string& work, const std::string& out) {
  const auto start = Clock::now();
  TextFile in(work.c_str(), TextFile::Read);
  BinaryFileRewrite file(out.c_str());
  FileSink sink(file);
  YdecodeFile(in, sink);
  file.commit();
  return MsSince(start);
}

double Sharutils(const std::string& encoded, const std::string& out) {
  const auto start = Clock::now();
  twtest::RunProgram({"uudecode", "-o", out, encoded}, "", "");
  return MsSince(start);
}

// The floor: the work file's bytes read and written as they are.
double PlainCopy(const std::string& from, const std::string& to) {
  const auto start = Clock::now();
  BinaryFile in(from.c_str(), BinaryFile::Read);
  BinaryFile out(to.c_str(), BinaryFile::Write);
  static char buf[65536];
  for (std::size_t n; (n = in.read(buf, sizeof buf)) > 0;) out.write(buf, n);
  return MsSince(start);
}

}  // namespace

int main() {
  const std::string dir = (std::filesystem::temp_directory_path() / "tw-bench-uudecode").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string original = Bytes(kFileBytes);
  twtest::WriteBinaryFile(dir + "/original", original);
  if (twtest::RunProgram({"uuencode", dir + "/original", "data.bin"}, "", dir + "/encoded") != 0) {
    std::fprintf(stderr, "bench_uudecode: uuencode (GNU sharutils) is missing\n");
    return 1;
  }
  WriteWorkFile(dir + "/file.uue", twtest::ReadBinaryFile(dir + "/encoded"));
  WriteWorkFile(dir + "/yenc.uue", twtest::YencSinglePart("data.bin", original));

  std::vector<double> ours, theirs, yenc, floor;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(OursUu(dir + "/file.uue", dir + "/ours"));
    theirs.push_back(Sharutils(dir + "/encoded", dir + "/theirs"));
    yenc.push_back(OursYenc(dir + "/yenc.uue", dir + "/yours"));
    floor.push_back(PlainCopy(dir + "/yenc.uue", dir + "/copy"));
  }
  const bool identical = twtest::ReadBinaryFile(dir + "/ours") == original &&
                         twtest::ReadBinaryFile(dir + "/theirs") == original &&
                         twtest::ReadBinaryFile(dir + "/yours") == original;
  std::filesystem::remove_all(dir);
  const double o = Median(ours), t = Median(theirs), y = Median(yenc), f = Median(floor);
  std::printf("uudecode: ours %.1f ms, sharutils uudecode %.1f ms; yEnc %.1f ms, plain copy %.1f ms\n",
              o, t, y, f);
  std::printf("uudecode ratio=%.2f ours_ms=%.1f sharutils_ms=%.1f yenc_ratio=%.2f yenc_ms=%.1f "
              "copy_ms=%.1f identical=%s\n",
              o / t, o, t, y / f, y, f, identical ? "yes" : "no");
  return identical ? 0 : 1;
}
