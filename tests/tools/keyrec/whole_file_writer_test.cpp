// Both ways of writing an output whole, in process: the new bytes and mode in place of the old
// file (or of a symbolic link), or after a failed write the old bytes and nothing beside them.

#include "tools/keyrec/whole_file_writer.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

// Test logs name the way rather than dumping its bytes.
void PrintTo(NewFile way, std::ostream* out) {
  *out << (way == NewFile::unnamed ? "unnamed" : "hidden name");
}

}  // namespace keyrec

namespace {

namespace fs = std::filesystem;
using keyrec::NewFile;
using test_support::entryNames;
using test_support::readFile;
using test_support::ScratchDirectory;
using Bytes = std::vector<std::uint8_t>;

const Bytes kNewBytes(5000, 'n');

// Files larger than 4 KiB refused with EFBIG while it lives, as a full disk refuses them.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

class WholeFileWriter : public testing::TestWithParam<NewFile> {
 protected:
  // Writes `out` the way under test; skips where this file system cannot do it.
  void write(const fs::path& path, const Bytes& bytes, mode_t mode = 0640) {
    if (!keyrec::writeWholeFileAs(GetParam(), path, bytes, mode)) {
      GTEST_SKIP() << "no unnamed files in " << path.parent_path();
    }
  }

  ScratchDirectory dir;
};

TEST_P(WholeFileWriter, ReplacesTheFileOrTheLinkWithAllTheBytesAndTheMode) {
  test_support::writeFile(dir / "out", "old");
  test_support::writeFile(dir / "target", "target's own");
  fs::create_symlink("target", dir / "link");

  write(dir / "out", kNewBytes, 0751);
  if (IsSkipped()) return;
  write(dir / "link", kNewBytes);

  EXPECT_EQ(test_support::readBytes(dir / "out"), kNewBytes);
  struct stat status {};
  ASSERT_EQ(stat((dir / "out").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0751u);
  EXPECT_FALSE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(test_support::readBytes(dir / "link"), kNewBytes);
  EXPECT_EQ(readFile(dir / "target"), "target's own");
  EXPECT_EQ(entryNames(dir.path()), (std::vector<std::string>{"link", "out", "target"}));
}

TEST_P(WholeFileWriter, AFailedWriteKeepsTheOldFileAndLeavesNothingBeside) {
  test_support::writeFile(dir / "out", "old");
  try {
    const FileSizeLimit limit;
    write(dir / "out", kNewBytes);
    if (IsSkipped()) return;
    ADD_FAILURE() << "5,000 bytes written under a 4 KiB limit";
  } catch (const keyrec::RecordingError& error) {
    EXPECT_EQ(error.what(), "cannot write " + (dir / "out").string() + ": File too large");
  }
  EXPECT_EQ(readFile(dir / "out"), "old");
  EXPECT_EQ(entryNames(dir.path()), std::vector<std::string>{"out"});
}

TEST_P(WholeFileWriter, AMissingFolderIsReportedByTheOutputsName) {
  try {
    write(dir / "nowhere" / "out", kNewBytes);
    if (IsSkipped()) return;
    ADD_FAILURE() << "written into a folder that does not exist";
  } catch (const keyrec::RecordingError& error) {
    EXPECT_EQ(error.what(),
              "cannot create " + (dir / "nowhere/out").string() + ": No such file or directory");
  }
  EXPECT_TRUE(entryNames(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, WholeFileWriter,
                         testing::Values(NewFile::unnamed, NewFile::hiddenName),
                         [](const testing::TestParamInfo<NewFile>& info) {
                           return info.param == NewFile::unnamed ? "Unnamed" : "HiddenName";
                         });

}  // namespace
