// One program per user directory: the lock file, and the temporaries a
// program killed in mid-rewrite leaves.
#include "platform/os/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/app_sandbox.h"

namespace fs = std::filesystem;

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  AppSandbox sandbox;
  InstanceLock first, second;
  ASSERT_EQ(first.acquire("tidewell.lck"), LockResult::Held);
  EXPECT_EQ(second.acquire("tidewell.lck"), LockResult::HeldElsewhere);
  EXPECT_FALSE(second.held());
  first.release();
  EXPECT_EQ(second.acquire("tidewell.lck"), LockResult::Held);
}

// Refused is told apart from impossible: a lock file that cannot be made is
// no other holder.
TEST(InstanceLock, ALockFileThatCannotBeMadeIsNoHolder) {
  AppSandbox sandbox;
  InstanceLock lock;
  EXPECT_EQ(lock.acquire("no-such-directory/tidewell.lck"), LockResult::NoLockFile);
  EXPECT_FALSE(lock.held());
}

TEST(InstanceLock, OnlyTheRewritesOwnTemporariesAreRemoved) {
  AppSandbox sandbox;
  const std::set<std::string> stale = {"group.sub.4242-0.tmp", "news.rc.17-12.tmp",
                                       "header.txt.1-1.tmp"};
  const std::set<std::string> kept = {"uu.tmp", "notes.tmp", "a.b-1.tmp", "x.12-.tmp",
                                      ".5-5.tmp", "group.sub", "draft.12-3.tmp.txt"};
  for (const auto& names : {stale, kept})
    for (const std::string& name : names) std::ofstream(name) << "x";
  fs::create_directory("dir.1-2.tmp");
  EXPECT_EQ(RemoveStaleTemporaries(), 3);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(".")) left.insert(e.path().filename().string());
  for (const std::string& name : stale) EXPECT_EQ(left.count(name), 0u) << name;
  for (const std::string& name : kept) EXPECT_EQ(left.count(name), 1u) << name;
  EXPECT_EQ(left.count("dir.1-2.tmp"), 1u);
}
