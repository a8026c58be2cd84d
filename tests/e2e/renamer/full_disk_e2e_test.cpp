// tovake on a disk that fills while it writes its name list: the error is reported on the
// screen, the program ends with status 1, and no archive is touched or said to be described.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/e2e/renamer/tovake_session.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kArchives = 80;  // their listing fits in one page, their names need another

class FullDisk : public ::testing::Test {
 protected:
  // A small file system of its own in a mount namespace of this test process, so nothing is
  // left mounted whatever happens to the test.
  void SetUp() override {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", directory_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
  }

  std::uint64_t freeBytes() const {
    struct statvfs space {};
    ::statvfs(directory_.c_str(), &space);
    return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  }

  test_support::ScratchDirectory scratch_;
  const fs::path directory_ = scratch_.path();
  bool mounted_ = false;
};

TEST_F(FullDisk, WhileTheNameListIsWrittenIsReportedAndEndsWithStatus1) {
  for (int index = 0; index < kArchives; ++index) {
    test_support::writeFile(directory_ / ("ARC" + std::to_string(index) + ".LZH"), "");
  }
  // Fill the disk up to one free page: room for the listing, none for the name list.
  struct statvfs space {};
  ASSERT_EQ(::statvfs(directory_.c_str(), &space), 0);
  const std::uint64_t page = space.f_frsize;
  test_support::writeFile(directory_ / "FILLER.BIN",
                          std::string(static_cast<std::size_t>(freeBytes() - page), 'x'));
  ASSERT_EQ(freeBytes(), page);

  e2e::PtySession session(e2e::tovakeIn(directory_));
  ASSERT_TRUE(e2e::passTitle(session));
  ASSERT_TRUE(session.waitFor(
      [&] { return session.screen().screenText().find("Disk full") != std::string::npos; }, 20s))
      << session.screen().screenText();
  session.sendKeys(" ");
  ASSERT_EQ(session.waitForExit(10s), 1) << session.standardError();

  EXPECT_EQ(session.output().find("Every archive can now say"), std::string::npos)
      << "the closing banner was shown";
  for (const auto& entry : fs::directory_iterator(directory_)) {
    EXPECT_NE(entry.path().extension(), ".DIZ") << entry.path();
  }
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()));
}

}  // namespace
