#pragma once
// Runs a program under a pseudo-terminal and shows its output on a virtual terminal, for tests
// that drive a built program as a user would. Rows and columns count from 1.
//
//   e2e::Launch launch;
//   launch.program = TOVAKE_PATH;
//   launch.workingDirectory = directory;
//   e2e::PtySession session(launch);
//   ASSERT_TRUE(session.waitForText(1, 1, "Title"));
//   session.sendKeys("\r");
//   EXPECT_EQ(session.waitForExit(), 0);
//   EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()));

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/support/virtual_terminal.hpp"

namespace e2e {

using namespace std::chrono_literals;

struct Launch {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;  // empty: the test's own
  int columns = 80;
  int rows = 25;
  // Set after TERM=xterm-256color and COLORTERM=truecolor (TMUX and STY removed), so they can be
  // changed too.
  std::vector<std::pair<std::string, std::string>> environment;
  bool stdinIsTerminal = true;  // false: standard input is /dev/null
  // The terminal answers the kitty graphics protocol's query (a=q) that it was sent, as a
  // terminal of that protocol does, before any reply to what came after the query.
  bool answersGraphicsQuery = false;
};

class PtySession {
 public:
  explicit PtySession(const Launch& launch);
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads what the program has written, waiting up to `wait` for the first of it.
  void pump(std::chrono::milliseconds wait = 0ms);
  // Pumps until the condition holds; false after the time-out.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);
  bool waitForText(int row, int column, std::string_view text,
                   std::chrono::milliseconds timeout = 5s);
  // True when the text stands there now.
  bool textAt(int row, int column, std::string_view text) const;

  const VirtualTerminal& screen() const { return terminal_; }
  VirtualTerminal& screen() { return terminal_; }
  std::string rowText(int row) const { return terminal_.rowText(row); }
  ScreenCell cell(int row, int column) const { return terminal_.cell(row, column); }

  void sendKeys(std::string_view bytes);
  void sendSignal(int signalNumber);
  // Closes the terminal's far end, as a terminal window closing does. The session leader
  // ignores SIGHUP and goes on waiting, so the kernel sends the program no SIGHUP.
  void hangUp();
  // Changes the terminal's size; the kernel tells the program with SIGWINCH.
  void resize(int columns, int rows);

  // The exit status once the program has ended (128 + the signal when a signal ended it), or
  // nothing after the time-out. Output written before the end is read in.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = 5s);
  // True once the program has stopped (SIGTSTP, SIGSTOP) within the time-out.
  bool waitForStop(std::chrono::milliseconds timeout = 5s);

  // The terminal's modes before the program started, and now.
  const termios& termiosAtStart() const { return termiosAtStart_; }
  termios termiosNow() const;
  // Everything the program wrote to standard error, which goes to a pipe of its own.
  const std::string& standardError();
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  void readStandardError();
  // The answers to the graphics queries that have come whole since the last call.
  std::string graphicsAnswers();

  VirtualTerminal terminal_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the modes can still be read after the program ends
  int errorPipe_ = -1;
  pid_t leader_ = -1;  // the session leader standing in for the shell
  pid_t pid_ = -1;     // the program
  std::optional<int> exitStatus_;
  termios termiosAtStart_{};
  std::string output_;
  std::string standardError_;
  bool answersGraphicsQuery_ = false;
  std::size_t graphicsScanned_ = 0;  // of output_, for graphicsAnswers()
};

// The modes a program must hand back: input, output, control and local flags and the control
// characters.
bool sameModes(const termios& a, const termios& b);
std::string describeModes(const termios& modes);

// The state letter of /proc/PID/stat: R running, S sleeping, T stopped, Z a zombie not yet
// reaped; '?' for no such process.
char processState(pid_t pid);

}  // namespace e2e
