// The tail of a text from a position, bounded by the destination.
#include "nntp/copy_tail.h"

#include <gtest/gtest.h>

#include <cstring>

using nntp::CopyTail;

TEST(CopyTail, CopiesFromThePositionToTheEndWithinTheDestination) {
  // Size 4 from "abcdefgh" at 2 leaves room for "cde" and the terminator; size 1 holds the
  // terminator alone. A position beyond the end gives an empty text, and a negative one counts as
  // 0.
  const struct {
    const char* text;
    int position;
    std::size_t destSize;
    const char* want;
  } cases[] = {
      {"4711 Subject text", 4, 64, " Subject text"},
      {"4711 Subject text", 0, 64, "4711 Subject text"},
      {"abc", 2, 64, "c"},
      {"abc", 3, 64, ""},
      {"abc", 4, 64, ""},
      {"abc", 1000, 64, ""},
      {"", 0, 64, ""},
      {"abc", -5, 64, "abc"},
      {"abcdefgh", 2, 4, "cde"},
      {"abcdefgh", 2, 1, ""},
  };
  for (const auto& c : cases) {
    char dest[64];
    // The filler makes any write beyond destSize visible in the loop below.
    std::memset(dest, 'X', sizeof dest);
    CopyTail(c.text, dest, c.destSize, c.position);
    EXPECT_STREQ(dest, c.want) << c.text << " from " << c.position << " into " << c.destSize;
    // Nothing is written past the destination's size.
    for (std::size_t i = c.destSize; i < sizeof dest; ++i) ASSERT_EQ(dest[i], 'X');
  }
}

TEST(CopyTail, ShiftsATextWithinItsOwnBuffer) {
  char buf[16] = "4711 subject";
  // Source and destination overlap, so no character may be overwritten before it has been read.
  CopyTail(buf, buf, sizeof buf, 5);
  EXPECT_STREQ(buf, "subject");
}
