// CRC-32 as yEnc's "=yend" lines carry it (the polynomial of Ethernet and
// zip, reflected, starting from and finished with all ones).
#pragma once
#include <cstddef>
#include <cstdint>

// The checksum of `n` more bytes after `crc` (0 for the first bytes).
std::uint32_t Crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t n);
