// tovake ended by a signal in the middle of its extractions: the directory stays as the finished
// commands left it, with no hidden or partial file, and no archiver process stays behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/renamer/tovake_session.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::lzhFixture;
using test_support::readFile;

constexpr int kArchives = 30;

// The process ids of the program's children, as the system lists them.
std::vector<pid_t> childrenOf(pid_t pid) {
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

// The helper once it runs its own program (before that, a child started by posix_spawn is
// still the parent's image and the parent waits for it).
bool isArchiverHelper(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  return std::getline(comm, name) && name == "tovake-archiver";
}

// Still running: there and not a zombie waiting for whoever inherited it to reap it.
bool isRunning(pid_t pid) {
  const char state = e2e::processState(pid);
  return state != '?' && state != 'Z';
}

struct SignalCase {
  const char* name;
  int signalNumber;
};

class InterruptedExtraction : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    for (int index = 0; index < kArchives; ++index) {
      fs::copy_file(lzhFixture("big.lzh"), directory_ / ("BIG" + std::to_string(index) + ".LZH"));
    }
  }
  test_support::ScratchDirectory scratch_;
  const fs::path directory_ = scratch_.path();
};

TEST_P(InterruptedExtraction, LeavesNoHiddenOrPartialFileAndNoProcess) {
  e2e::PtySession session(e2e::tovakeIn(directory_));
  ASSERT_TRUE(e2e::passTitle(session));
  ASSERT_TRUE(e2e::reachQuestion(session));
  session.sendKeys("Y");

  // The archiver's helper, held still so that an extraction is under way when the signal comes.
  pid_t helper = -1;
  ASSERT_TRUE(session.waitFor(
      [&] {
        for (const pid_t child : childrenOf(session.pid())) {
          if (isArchiverHelper(child)) helper = child;
        }
        return helper > 0;
      },
      15s));
  ::kill(helper, SIGSTOP);
  session.sendSignal(GetParam().signalNumber);
  ASSERT_EQ(session.waitForExit(10s), 128 + GetParam().signalNumber) << session.standardError();

  // Let the helper run again: one that was stopped before it asked to die with its parent
  // finds the parent gone at that point and ends; any other was killed already.
  ::kill(helper, SIGCONT);
  EXPECT_TRUE(session.waitFor([&] { return !isRunning(helper); }, 5s))
      << "the helper is still there";
  const std::string whole = readFile(lzhFixture("big.lzh"));
  const std::string description = test_support::lzhDescription("big", 8192);
  for (const auto& entry : fs::directory_iterator(directory_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_NE(name, "core");
    if (entry.path().extension() == ".DIZ") {
      EXPECT_EQ(readFile(entry.path()), description) << name << " is not whole";
    } else if (entry.path().extension() == ".LZH") {
      EXPECT_EQ(readFile(entry.path()), whole) << name;
    }
  }
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedExtraction,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP},
                                           SignalCase{"Quit", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
