// Host errors print one clear line and never escape the interpreter.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/command/command_interpreter.hpp"
#include "tests/support/scratch_directory.hpp"

namespace dos {
namespace {

using namespace test_support;

constexpr uid_t kNobody = 65534;

// Runs the line in a child process that cannot override file permissions: root drops to an
// unprivileged user first (the current directory was entered before, as root). Returns what the
// line printed.
std::string interpretWithoutPrivileges(const std::string& line) {
  // The child shares this process's change notification: this process's view is brought up to
  // date first, so that no child drains what it still had to read.
  interpretCommand("dir");
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(2);
    }
    const std::string printed = interpretCommand(line);
    const ssize_t written = ::write(pipeEnds[1], printed.data(), printed.size());
    ::_exit(written == static_cast<ssize_t>(printed.size()) ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string printed;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) printed.append(buffer, got);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return printed;
}

using HostErrors = ScratchDirectoryTest;

TEST_F(HostErrors, UnreadableDirectoryIsAccessDenied) {
  makeEntries({"a.txt"});
  ASSERT_EQ(::chmod(".", 0300), 0);  // enter and write, but not read
  for (const char* line : {"dir", "del *.txt", "ren *.txt *.bak", "lha x games FILE_ID.DIZ"}) {
    EXPECT_EQ(interpretWithoutPrivileges(line), "Access denied\r\n") << line;
  }
  ::chmod(".", 0700);
  EXPECT_EQ(describeEntries(), std::vector<std::string>{"a.txt"});
}

TEST_F(HostErrors, FilesThatCannotBeRemovedOrRenamedAreAccessDenied) {
  makeEntries({"a.txt", "b.lha"});
  ASSERT_EQ(::chmod(".", 0555), 0);  // readable, not writable
  EXPECT_EQ(interpretWithoutPrivileges("del a.txt"), "Access denied\r\n");
  EXPECT_EQ(interpretWithoutPrivileges("ren *.lha *.lzh"), "Access denied\r\n");
  EXPECT_EQ(interpretWithoutPrivileges("dir>out.txt"), "Access denied\r\n");
  ::chmod(".", 0700);
  EXPECT_EQ(describeEntries(), (std::vector<std::string>{"a.txt", "b.lha"}));
}

TEST_F(HostErrors, RemovedCurrentDirectoryIsPathNotFound) {
  std::filesystem::remove(work_);
  for (const char* line : {"dir", "dir *.lzh>qambit.seq", "del *.*", "ren a b", "lha x a b"}) {
    EXPECT_EQ(interpretCommand(line), "Path not found\r\n") << line;
  }
}

}  // namespace
}  // namespace dos
