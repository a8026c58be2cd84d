// tovake ended by a signal in the middle of its extractions: the directory stays as the finished
// commands left it, with no hidden or partial file, and no archiver process stays behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/renamer_e2e/tovake_session.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kArchives = 30;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t afterName = line.rfind(')');
  return afterName != std::string::npos && line.substr(afterName + 2, 1) != "Z";
}

struct SignalCase {
  const char* name;
  int signalNumber;
};

class InterruptedExtraction : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovake-signal-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    for (int index = 0; index < kArchives; ++index) {
      fs::copy_file(fs::path(TOVAKE_LZH_FIXTURES) / "big.lzh",
                    directory_ / ("BIG" + std::to_string(index) + ".LZH"));
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  fs::path directory_;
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
  const std::string whole = readFile(fs::path(TOVAKE_LZH_FIXTURES) / "big.lzh");
  std::ostringstream description;
  for (int line = 1; line <= 8192; ++line)
    description << "big: description line " << line << "\r\n";
  for (const auto& entry : fs::directory_iterator(directory_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_NE(name, "core");
    if (entry.path().extension() == ".DIZ") {
      EXPECT_EQ(readFile(entry.path()), description.str()) << name << " is not whole";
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
