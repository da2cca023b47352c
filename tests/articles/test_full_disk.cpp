// A user directory on a real full disk: a small tmpfs mounted for the test
// and filled. A save that fails says so and leaves the old file whole; a
// header load that cannot write header.txt stops and shows no list.
#include "header_worker_fixture.h"

#include "app/read_state.h"
#include "support/scripted_nntp.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

using namespace headertest;
using Reply = ScriptedNntpServer::Reply;

namespace {

namespace fs = std::filesystem;

constexpr char kMountOptions[] = "size=64k";
// Far more 4 KB blocks than 64 KB hold: the filling ends on a full disk.
constexpr int kMaxFillBlocks = 1000;

// A tmpfs of 64 KB mounted on a directory of the sandbox and made the
// current directory; left, unmounted and removed on every way out.
class SmallDisk {
 public:
  SmallDisk() : dir_((fs::current_path() / "small-disk").string()), before_(fs::current_path()) {
    fs::create_directory(dir_);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, kMountOptions) != 0) {
      why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    fs::current_path(dir_);
  }
  ~SmallDisk() {
    fs::current_path(before_);
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove(dir_, ignored);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Writes a file until the disk has no room left; true when it is full.
  bool fill() {
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    bool full = false;
    for (int i = 0; i < kMaxFillBlocks && !full; ++i) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      full = n < static_cast<ssize_t>(block.size()) && (n >= 0 || errno == ENOSPC);
    }
    ::close(fd);
    return full;
  }

 private:
  std::string dir_;
  fs::path before_;
  std::string why_;
  bool mounted_ = false;
};

class FullDiskTest : public HeaderWorkerTest {};

}  // namespace

TEST_F(FullDiskTest, ASaveOfGroupSubSaysSoAndKeepsTheOldFile) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string old = "tw.disk\n10\n12\n.\n.\n";
  twtest::WriteTextFile("group.sub", old);
  const int group = Subscribe("tw.disk", 10, {12});
  AddReadMark(group, 14);
  ASSERT_TRUE(disk.fill());

  SaveGroupFile();

  EXPECT_EQ(Text(StatusLine), "Cannot save group.sub");
  EXPECT_EQ(twtest::ReadTextFile("group.sub"), old);
  EXPECT_TRUE(GroupFileBehind());
  // Room again: the next save writes the new mark.
  fs::remove("filler");
  WinSetWindowText(StatusLine, "");
  SaveGroupFile();
  EXPECT_EQ(Text(StatusLine), "");
  EXPECT_EQ(twtest::ReadTextFile("group.sub"), "tw.disk\n10\n12\n14\n.\n.\n");
  EXPECT_FALSE(GroupFileBehind());
}

TEST_F(FullDiskTest, AHeaderLoadThatCannotWriteHeaderTxtStopsWithoutAList) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  ScriptedNntpServer srv;
  srv.on("group", Reply{"211 2 1 2 tw.disk"});
  srv.on("xhdr subject", Reply::Multi("221 subject", {"1 One", "2 Two"}));
  srv.on("xhdr from", Reply::Multi("221 from", {"1 a@example.org", "2 b@example.org"}));
  srv.on("xhdr lines", Reply::Multi("221 lines", {"1 1", "2 2"}));
  ASSERT_TRUE(srv.start());
  UseServer(srv.server(), SortAscending);
  HeaderOverviewAllowed = 0;
  twtest::WriteTextFile("header.txt", "221 s\r\n901 Another group's\r\n.\r\n");
  ASSERT_TRUE(disk.fill());

  ASSERT_TRUE(Load("tw.disk"));

  EXPECT_EQ(Text(StatusLine), "Cannot save header.txt");
  EXPECT_TRUE(Items().empty());
}
