// Password hashes: salted, verifiable, and safe to compute on several threads.
#include "platform/os/crypt.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
  std::string hash = HashPassword("correct horse");
  ASSERT_EQ(hash.rfind("$y$", 0), 0u) << hash;
  EXPECT_EQ(hash.find("correct"), std::string::npos);
  EXPECT_TRUE(CheckPasswordHash("correct horse", hash.c_str()));

  // One character short, another letter case, empty, and a trailing blank: the password counts
  // exactly as given, with nothing trimmed.
  const char* wrong[] = {"correct hors", "correct horsE", "", "correct horse "};
  for (const char* w : wrong) EXPECT_FALSE(CheckPasswordHash(w, hash.c_str())) << w;

  // Each hash has its own salt.
  std::string again = HashPassword("correct horse");
  // Two hashes of one password differ, so a match can only be found with CheckPasswordHash, not by
  // hashing again and comparing.
  EXPECT_NE(again, hash);
  EXPECT_TRUE(CheckPasswordHash("correct horse", again.c_str()));

  // An empty password has a real hash; a null one gives an empty string instead.
  std::string empty = HashPassword("");
  ASSERT_FALSE(empty.empty());
  EXPECT_TRUE(CheckPasswordHash("", empty.c_str()));
  EXPECT_FALSE(CheckPasswordHash("x", empty.c_str()));
}

TEST(PasswordHash, StoredValuesThatAreNoHashNeverMatch) {
  const char* stored[] = {"", "secret", "*0", "$y$", "$y$j9T$", "$1$", "$y$garbage$x"};
  for (const char* s : stored) {
    // Each value is also tried as its own password, which would succeed if the check fell back to
    // comparing plain text.
    EXPECT_FALSE(CheckPasswordHash(s, s)) << s;
    EXPECT_FALSE(CheckPasswordHash("secret", s)) << s;
  }
  EXPECT_FALSE(CheckPasswordHash(nullptr, HashPassword("a").c_str()));
  EXPECT_FALSE(CheckPasswordHash("a", nullptr));
  EXPECT_TRUE(HashPassword(nullptr).empty());
}

TEST(PasswordHash, ThreadsHashAndCheckAtTheSameTime) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  // int and not bool: vector<bool> packs its elements into bits, so threads writing neighbouring
  // ones would race.
  std::vector<int> ok(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &ok] {
      std::string pw = "password-" + std::to_string(t);
      bool all = true;
      for (int i = 0; i < 3; ++i) {
        std::string h = HashPassword(pw.c_str());
        all = all && CheckPasswordHash(pw.c_str(), h.c_str()) &&
              !CheckPasswordHash("other", h.c_str());
      }
      ok[static_cast<std::size_t>(t)] = all;
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(ok[static_cast<std::size_t>(t)]) << t;
}
