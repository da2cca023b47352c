// A yEnc encoder of the tests' own, after the published yEnc 1.3 rules:
// lines of 128 characters, NUL, LF, CR and "=" always escaped, TAB and the
// blank escaped at the start and end of a line, "." at the start of one.
// Encoded data lines end in CR LF.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace twtest {

constexpr int kYencLineLength = 128;

// The data lines of `bytes`.
std::string YencDataLines(const std::string& bytes, int lineLength = kYencLineLength);

std::uint32_t ReferenceCrc32(const std::string& bytes);

// The encoded text of `bytes` as a single-part file.
std::string YencSinglePart(const std::string& name, const std::string& bytes);

// The encoded texts of `bytes` in `parts` parts of near-equal size, each
// with its "=ybegin part= total=", "=ypart" and "=yend ... pcrc32=", the
// last with the file's crc32 too.
std::vector<std::string> YencMultiPart(const std::string& name, const std::string& bytes, int parts);

}  // namespace twtest
