// tovake as a script or a cron job runs it: no terminal, standard input from /dev/null. A table
// of command lines over one directory of archives, each with its status, its standard output
// (plain lines) and error, and the directory it leaves: a --yes run leaves what an interactive
// run that answers Y leaves, byte for byte; a dry run leaves everything as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/renamer/tovake_session.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Files = std::map<std::string, std::string>;  // name: bytes

using test_support::lzhFixture;

// Good archives (one an .lha, one under a long name), one without a description, one whose
// member fails its CRC, and an old description.
void fillArchives(const fs::path& directory) {
  fs::copy_file(lzhFixture("lh5-l1.lzh"), directory / "GAMES.lha");
  fs::copy_file(lzhFixture("lh6-l2.lzh"), directory / "tools.lzh");
  fs::copy_file(lzhFixture("lh7-l1.lzh"), directory / "a long archive name.lzh");
  fs::copy_file(lzhFixture("nodiz.lzh"), directory / "NODESC.LZH");
  fs::copy_file(lzhFixture("badcrc.lzh"), directory / "BROKEN.LZH");
  test_support::writeFile(directory / "GAMES.diz", "old description\r\n");
}

Files contents(const fs::path& directory) {
  Files files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = test_support::readFile(entry.path());
  }
  return files;
}

// tovake --yes -C FOLDER started as a cron job starts it: standard input from /dev/null, its log
// to `log`, its error output dropped, `added` in its environment. Its process, or -1.
pid_t startLogged(const fs::path& folder, const fs::path& log,
                  const std::vector<std::string>& added = {}) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    environment.push_back(*variable);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = TOVAKE_PATH, yes = "--yes", option = "-C", directory = folder.string();
  char* argv[] = {program.data(), yes.data(), option.data(), directory.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// The directory an interactive run leaves when it is answered Y: made once, on a terminal.
const Files& interactiveResult() {
  static const Files result = [] {
    test_support::ScratchDirectory scratch;
    fillArchives(scratch.path());
    e2e::PtySession session(e2e::tovakeIn(scratch.path()));
    if (!e2e::passTitle(session) || !e2e::reachQuestion(session)) return Files{};
    session.sendKeys("y");
    if (session.waitForExit(30s) != 3) return Files{};
    return contents(scratch.path());
  }();
  return result;
}

enum class After { asInteractive, unchanged };

struct PlainCase {
  const char* name;
  std::vector<std::string> arguments;  // "%D" is the archives' directory
  bool fromElsewhere;                  // run in another directory, reaching DIR by -C
  int status;
  std::vector<std::string> output;  // lines, in order, that standard output holds
  std::string error;                // standard error, whole
  After after;
};

void PrintTo(const PlainCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kSummary =
    "BROKEN.LZH: FILE_ID.DIZ: CRC error\n"
    "NODESC.LZH: FILE_ID.DIZ not in archive\n"
    "tovake: 3 of 5 archives described\n";

const std::vector<std::string> kRunLines = {
    "Loading directory.. One moment please",
    "Processing..LHA files!",
    "lha x ALONGA~1 FILE_ID.DIZ",
    "Extracting FILE_ID.DIZ from a long archive name.lzh ... OK",
    "REN FILE_ID.DIZ ALONGA~1.DIZ",
    "Extracting FILE_ID.DIZ from BROKEN.LZH ... CRC error",
    "lha x GAMES FILE_ID.DIZ",
    "Extracting FILE_ID.DIZ from GAMES.lzh ... OK",
    "Renaming: FILE_ID.DIZ to GAMES.DIZ",
    "REN FILE_ID.DIZ GAMES.DIZ",
    "NODESC.LZH: FILE_ID.DIZ not in archive",
    "Extracting FILE_ID.DIZ from tools.lzh ... OK",
    "Quenmark 94' (555) 010-0199.  Every archive can now say just what it holds.",
};

const std::vector<std::string> kDryRunLines = {
    "would delete GAMES.diz",
    "would rename GAMES.lha to GAMES.lzh",
    "ALONGA~1.LZH: would write ALONGA~1.DIZ",
    "BROKEN.LZH: no description (FILE_ID.DIZ: CRC error)",
    "GAMES.lzh: would write GAMES.DIZ",
    "NODESC.LZH: no description (FILE_ID.DIZ not in archive)",
    "tools.lzh: would write tools.DIZ",
};

const PlainCase kCases[] = {
    {"Yes", {"--yes"}, false, 3, kRunLines, kSummary, After::asInteractive},
    {"ShortYesAndDirectory", {"-yC", "%D"}, true, 3, kRunLines, kSummary, After::asInteractive},
    {"DirectoryOptionWithEquals",
     {"--directory=%D", "-y"},
     true,
     3,
     kRunLines,
     kSummary,
     After::asInteractive},
    {"DirectoryThenOptionsEnd",
     {"--directory", "%D", "--yes", "--"},
     true,
     3,
     kRunLines,
     kSummary,
     After::asInteractive},
    {"DryRun", {"--dry-run"}, false, 3, kDryRunLines, "", After::unchanged},
    {"DryRunWithYes", {"-ny", "-C", "%D"}, true, 3, kDryRunLines, "", After::unchanged},
    {"NoTerminalWithoutYes",
     {},
     false,
     1,
     {},
     "tovake: needs a terminal on standard input and output; without one, give --yes or "
     "--dry-run\n",
     After::unchanged},
    {"MissingDirectory",
     {"-y", "-C", "%D/nowhere"},
     true,
     1,
     {},
     "tovake: cannot work in '%D/nowhere': No such file or directory\n",
     After::unchanged},
    {"DirectoryIsAFile",
     {"-n", "-C", "%D/GAMES.lha"},
     true,
     1,
     {},
     "tovake: cannot work in '%D/GAMES.lha': Not a directory\n",
     After::unchanged},
    {"DirectoryNotGiven",
     {"-y", "-C"},
     false,
     2,
     {},
     "tovake: option '-C' needs DIR (try 'tovake --help')\n",
     After::unchanged},
};

class PlainRun : public test_support::ScratchDirectoryTest,
                 public ::testing::WithParamInterface<PlainCase> {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    fs::create_directory(archives_);
    fs::create_directory(elsewhere_);
    fillArchives(archives_);
  }

  const fs::path archives_ = root_ / "DIR";
  const fs::path elsewhere_ = root_ / "elsewhere";
};

// "%D" as the run reaches the archives' directory: relative to where it runs.
std::string withDirectory(std::string argument, bool fromElsewhere) {
  const std::string reached = fromElsewhere ? "../DIR" : ".";
  for (std::size_t at = 0; (at = argument.find("%D", at)) != std::string::npos;) {
    argument.replace(at, 2, reached);
    at += reached.size();
  }
  return argument;
}

TEST_P(PlainRun, PrintsPlainLinesAndLeavesTheDirectoryAsExpected) {
  const PlainCase& c = GetParam();
  const Files before = contents(archives_);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    arguments.push_back(withDirectory(argument, c.fromElsewhere));
  }
  const test_support::ProgramRun run =
      test_support::runProgram(TOVAKE_PATH, arguments, c.fromElsewhere ? elsewhere_ : archives_);

  EXPECT_EQ(run.exitStatus, c.status) << run.standardError;
  EXPECT_EQ(run.standardError, withDirectory(c.error, c.fromElsewhere));
  // Plain text, one line each: printable ASCII and line ends only.
  for (const char byte : run.standardOutput) {
    ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << int(byte) << " in\n"
                                                               << run.standardOutput;
  }
  // The expected lines, whole and in order.
  std::size_t from = 0;
  for (const std::string& line : c.output) {
    const std::size_t at = ("\n" + run.standardOutput).find("\n" + line + "\n", from);
    ASSERT_NE(at, std::string::npos) << "no line '" << line << "' in order in\n"
                                     << run.standardOutput;
    from = at + line.size();
  }
  if (c.output.empty()) {
    EXPECT_EQ(run.standardOutput, "");
  }
  if (c.after == After::unchanged) {
    // Hidden files too: not even a work file is left.
    EXPECT_EQ(contents(archives_), before);
  } else {
    ASSERT_FALSE(interactiveResult().empty()) << "the interactive run failed";
    EXPECT_EQ(contents(archives_), interactiveResult());
    EXPECT_EQ(test_support::readFile(archives_ / "GAMES.DIZ"),
              test_support::lzhDescription("lh5-l1"));
  }
  EXPECT_TRUE(fs::is_empty(elsewhere_)) << "the run wrote where it was started";
}

INSTANTIATE_TEST_SUITE_P(Table, PlainRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory the user may enter but not list, or not enter: refused before anything is
// touched. Root reads any directory, so the run is made as nobody where the test runs as root.
class UnreadableDirectory : public test_support::ScratchDirectoryTest {};

TEST_F(UnreadableDirectory, IsRefusedWithOneLine) {
  std::vector<std::string> asUser;
  fs::path program = TOVAKE_PATH;
  if (geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "root without setpriv reads any folder";
    asUser = {"--reuid=65534", "--regid=65534", "--clear-groups", TOVAKE_PATH};
    program = "/usr/bin/setpriv";
    // nobody must reach the folders inside the scratch directory.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }
  struct Row {
    const char* folder;
    fs::perms mode;
  };
  for (const Row& row : {Row{"unlisted", fs::perms::owner_write | fs::perms::owner_exec |
                                             fs::perms::others_exec | fs::perms::others_write},
                         Row{"closed", fs::perms::none}}) {
    const fs::path folder = root_ / row.folder;
    fs::create_directory(folder);
    fillArchives(folder);
    const Files before = contents(folder);
    fs::permissions(folder, row.mode);
    std::vector<std::string> arguments = asUser;
    arguments.insert(arguments.end(), {"--yes", "-C", folder.string()});
    const test_support::ProgramRun run = test_support::runProgram(program, arguments, root_);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(run.exitStatus, 1) << row.folder << ": " << run.standardError;
    EXPECT_TRUE(run.standardError.starts_with("tovake: cannot work in '"))
        << row.folder << ": " << run.standardError;
    EXPECT_TRUE(run.standardError.ends_with(": Permission denied\n"))
        << row.folder << ": " << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << row.folder;
    EXPECT_EQ(contents(folder), before) << row.folder;
  }
}

// A signal in the middle of a run without a terminal: the run ends with 128 + the signal, its
// helper's work undone, no hidden file left, and every line logged so far whole.
TEST_F(PlainRun, SignalEndsTheRunWithItsStatusAndLeavesNoHiddenFile) {
  for (int number = 0; number < 2000; ++number) {
    fs::copy_file(lzhFixture("lh5-l1.lzh"), archives_ / ("A" + std::to_string(number) + ".lzh"));
  }
  const fs::path log = root_ / "log";
  const pid_t pid = startLogged(archives_, log);
  ASSERT_GT(pid, 0);

  // Some archives in: the log names some of them.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (test_support::readFile(log).find("REN FILE_ID.DIZ A1") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

  const std::string text = test_support::readFile(log);
  EXPECT_NE(text.find("Processing..LHA files!\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n")) << "a line cut short";
  EXPECT_EQ(text.find("Every archive can now say"), std::string::npos)
      << "the run had ended before the signal";
  for (const auto& entry : fs::directory_iterator(archives_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

// The lines completed while the run goes on are sent together, and whenever the run waits long:
// a run held waiting for the archiver (its helper stopped before the third archive's request)
// has that archive's command line in the log meanwhile, and a signal then leaves the log whole.
TEST_F(PlainRun, TheLogHoldsTheCommandLineOfACommandThatWaitsLong) {
  for (int number = 0; number < 5; ++number) {
    fs::copy_file(lzhFixture("lh5-l1.lzh"), archives_ / ("A" + std::to_string(number) + ".lzh"));
  }
  const fs::path log = root_ / "log";
  const pid_t pid =
      startLogged(archives_, log,
                  {"LD_PRELOAD=" STALL_PRELOAD_PATH, "ASAN_OPTIONS=verify_asan_link_order=0",
                   "STALL_HELPER_AT_REQUEST=3"});
  ASSERT_GT(pid, 0);

  const std::string waiting = "lha x A2 FILE_ID.DIZ\n";
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  std::string held = test_support::readFile(log);
  while (!held.ends_with(waiting) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
    held = test_support::readFile(log);
  }
  EXPECT_TRUE(
      held.ends_with("Renaming: FILE_ID.DIZ to A1.DIZ\n"
                     "REN FILE_ID.DIZ A1.DIZ\n" +
                     waiting))
      << held;
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(test_support::readFile(log), held);
}

}  // namespace
