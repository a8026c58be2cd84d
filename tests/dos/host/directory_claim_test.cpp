// The sweep of the work files that runs ended by force left: a table of names, each with
// whether it is removed, as a regular file and as what else may have a work file's name.

#include "dos/host/directory_claim.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"

namespace dos::host {
namespace {

namespace fs = std::filesystem;
using test_support::entryNames;

struct NameCase {
  const char* name;
  bool swept;
};

const NameCase kNames[] = {
    {".held-0.tmp", true},        {".held-417.tmp", true},
    {".member-1234-0.tmp", true}, {".dir-output-1234-7.tmp", true},
    {".dir-output-aB3xYz", true},  // the six-letter form of earlier versions
    {".held-.tmp", false},        {".held-x.tmp", false},
    {".held-0.txt", false},       {"held-0.tmp", false},
    {".member-1234.tmp", false},  {".member-12-3.tmp.bak", false},
    {".dir-output-abc", false},   {".dir-output-ab_3xy", false},
    {".HELD-0.TMP", false},       {"FILE_ID.DIZ", false},
};

class LeftoverSweep : public test_support::ScratchDirectoryTest {};

TEST_F(LeftoverSweep, RemovesOnlyRegularFilesWithAWorkFilesName) {
  std::vector<std::string> kept;
  std::vector<std::string> expectedRemoved;
  for (const NameCase& c : kNames) {
    test_support::writeFile(c.name, "x");
    (c.swept ? expectedRemoved : kept).push_back(c.name);
  }
  // Nobody's work file, whatever its name: a directory and a symbolic link stay.
  fs::create_directory(".held-1.tmp");
  fs::create_symlink("FILE_ID.DIZ", ".held-2.tmp");
  kept.insert(kept.end(), {".held-1.tmp", ".held-2.tmp"});

  std::vector<std::string> removed;
  EXPECT_EQ(removeLeftoverWorkFiles(removed), 0);
  std::sort(removed.begin(), removed.end());
  std::sort(expectedRemoved.begin(), expectedRemoved.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(removed, expectedRemoved);
  EXPECT_EQ(entryNames(), kept);
}

// The lock is on the directory itself: nothing is made for it, and another process cannot take
// it while this one holds it.
TEST_F(LeftoverSweep, TheLockKeepsOtherProcessesOutAndMakesNoFile) {
  ASSERT_EQ(lockCurrentDirectory(), 0);
  EXPECT_EQ(lockCurrentDirectory(), 0);  // held already
  EXPECT_EQ(entryNames(), std::vector<std::string>{});
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    _exit(::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process took the lock";
}

}  // namespace
}  // namespace dos::host
