/*
 * Starts a program on a fresh pseudo-terminal and lets a test type to it, read its screen and
 * learn how it ended. The constructor forks a session leader, which forks the program, sends its
 * process id back through a pipe and later exits with the program's status; the test therefore
 * reaps the leader and never the program itself. Output moves only when a method calls pump, which
 * feeds the bytes to the virtual terminal, sends back that terminal's replies and drains the
 * standard error pipe. The waiting methods are loops around pump, so a program that writes a lot
 * is not held up by a full terminal while a test waits.
 */
#include "tests/e2e/support/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "system/system_call.hpp"

namespace e2e {
namespace {

// Takes its reason from errno, so it has to directly follow the call that failed.
void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

[[noreturn]] void runProgram(const Launch& launch, int slave, int errorWrite) {
  // In a process group of its own in the foreground of the terminal, as a shell starts a job.
  setpgid(0, 0);
  // After setpgid this process is in a background group, and tcsetpgrp from there would raise
  // SIGTTOU and stop it before it could take the foreground.
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(slave, getpid());
  int input = slave;
  if (!launch.stdinIsTerminal) input = open("/dev/null", O_RDONLY);
  dup2(input, 0);
  dup2(slave, 1);
  dup2(errorWrite, 2);
  // Runs after the dup2 calls, which have put what the program needs on 0 to 2. Everything above
  // goes, including descriptors inherited from the test runner; the limit of 1024 keeps the loop
  // short where the system allows very many.
  const int highest = static_cast<int>(sysconf(_SC_OPEN_MAX));
  for (int fd = 3; fd < highest && fd < 1024; ++fd) close(fd);
  if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  setenv("COLORTERM", "truecolor", 1);
  // The terminal is this pseudo-terminal, not a tmux or GNU screen the tests were started in.
  unsetenv("TMUX");
  unsetenv("STY");
  for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<std::string> words{launch.program.string()};
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The test runner may ignore or block signals; the program starts with the defaults.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored signal stays ignored across execv, and the session leader ignored SIGTTOU, SIGTTIN,
  // SIGTSTP and SIGHUP before forking this process. Without the reset, Ctrl+Z could not stop the
  // program.
  for (int signalNumber : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGHUP}) {
    signal(signalNumber, SIG_DFL);
  }
  execv(argv[0], argv.data());
  // Failures before the program runs show up as its exit status: 127 when execv fails, 126 when
  // the working directory cannot be entered, 125 when the leader cannot fork.
  _exit(127);
}

int statusOf(int waitStatus);

// The terminal's session leader, standing in for the shell: it starts the program as a job
// (so that Ctrl+Z can stop it: a stop needs a parent in the same session), tells the test its
// process id, and exits with the program's status.
[[noreturn]] void runSessionLeader(const Launch& launch, int master, int slave, int errorWrite,
                                   int pidWrite) {
  close(master);  // the test's alone, so that closing it hangs the terminal up
  // Must come before TIOCSCTTY: only a session leader that has no terminal yet can take one as its
  // controlling terminal.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  signal(SIGTTOU, SIG_IGN);
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  const pid_t program = fork();
  if (program == 0) runProgram(launch, slave, errorWrite);
  if (program < 0) _exit(125);
  // The program makes the same call itself. Doing it on both sides means the group exists before
  // the process id reaches the test, whichever process runs first, and the destructor can rely on
  // it when it kills the group.
  setpgid(program, program);
  const ssize_t written =
      sys::retryOnInterrupt([&] { return write(pidWrite, &program, sizeof program); });
  (void)written;
  close(pidWrite);
  int waitStatus = 0;
  // Without WUNTRACED this returns only when the program ends, so a stopped program leaves the
  // leader waiting and can be continued.
  sys::retryOnInterrupt([&] { return waitpid(program, &waitStatus, 0); });
  _exit(statusOf(waitStatus));
}

// Used twice on the way to the test. A program ended by SIGTERM (15) gives 143 here in the leader,
// which exits with 143; the test then decodes the leader's ordinary exit and gets 143 again.
int statusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself hold spaces or parentheses, so the last
  // ')' is the one to count from. In "7 (sh) T 1" it is at index 5 and the state at 7. A process
  // that is gone leaves the line empty, which gives '?'.
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? '?' : line[nameEnd + 2];
}

PtySession::PtySession(const Launch& launch)
    : terminal_(launch.columns, launch.rows), answersGraphicsQuery_(launch.answersGraphicsQuery) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(launch.columns);
  size.ws_row = static_cast<unsigned short>(launch.rows);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Read before the fork, while no program can have changed the modes yet.
  tcgetattr(slave_, &termiosAtStart_);
  int errorPipe[2], pidPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0 || pipe2(pidPipe, O_CLOEXEC) != 0) fail("pipe");
  leader_ = fork();
  if (leader_ < 0) fail("fork");
  if (leader_ == 0) runSessionLeader(launch, master_, slave_, errorPipe[1], pidPipe[1]);
  // The test's copies of the write ends have to go, or the read below would never see end of file
  // if the leader died without sending a process id.
  close(errorPipe[1]);
  close(pidPipe[1]);
  errorPipe_ = errorPipe[0];
  if (sys::retryOnInterrupt([&] { return read(pidPipe[0], &pid_, sizeof pid_); }) != sizeof pid_) {
    pid_ = -1;
  }
  close(pidPipe[0]);
  // pump and readStandardError read until nothing is left; on a blocking descriptor their last
  // read would hang.
  fcntl(master_, F_SETFL, O_NONBLOCK);
  fcntl(errorPipe_, F_SETFL, O_NONBLOCK);
}

PtySession::~PtySession() {
  if (!exitStatus_ && leader_ > 0) {
    // The check keeps a process id of -1 from being negated into 1, another process altogether.
    // SIGKILL also ends a program that is stopped.
    if (pid_ > 0) kill(-pid_, SIGKILL);  // the program's whole process group
    kill(leader_, SIGKILL);
    sys::retryOnInterrupt([&] { return waitpid(leader_, nullptr, 0); });
  }
  if (master_ >= 0) close(master_);
  close(slave_);
  close(errorPipe_);
}

// After hangUp the descriptor is -1, which poll passes over and read refuses, so pump then just
// waits and reads standard error.
void PtySession::pump(std::chrono::milliseconds wait) {
  pollfd readable{master_, POLLIN, 0};
  // An interrupted wait only ends the wait early: the reads below find what there is.
  poll(&readable, 1, static_cast<int>(wait.count()));
  std::array<char, 4096> bytes;
  for (;;) {
    const ssize_t count =
        sys::retryOnInterrupt([&] { return read(master_, bytes.data(), bytes.size()); });
    if (count <= 0) break;
    output_.append(bytes.data(), static_cast<std::size_t>(count));
    terminal_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
  }
  const std::string replies = graphicsAnswers() + terminal_.takeReplies();
  if (!replies.empty()) sendKeys(replies);
  readStandardError();
}

std::string PtySession::graphicsAnswers() {
  std::string answers;
  if (!answersGraphicsQuery_) return answers;
  for (;;) {
    const std::size_t start = output_.find("\x1b_G", graphicsScanned_);
    if (start == std::string::npos) {
      // The opening is three bytes long, so up to two of them may have arrived at the end of the
      // output. Stepping back two lets the next call find an opening split between reads.
      graphicsScanned_ = output_.size() < 2 ? 0 : output_.size() - 2;
      return answers;
    }
    const std::size_t end = output_.find("\x1b\\", start);
    if (end == std::string::npos) {
      graphicsScanned_ = start;  // the rest of the command is still to come
      return answers;
    }
    graphicsScanned_ = end + 2;
    // A command without a payload has no ';' before its terminator, and the control part then runs
    // up to the terminator.
    const std::size_t controlEnd = std::min(output_.find(';', start), end);
    const std::string control = output_.substr(start + 3, controlEnd - start - 3);
    if (("," + control + ",").find(",a=q,") == std::string::npos) continue;
    // The added comma lets the key match at the very start too, and makes the index found that of
    // the 'i' in control. For "a=q,i=31" it is 4, so the value starts at 6; with no comma after
    // it, substr stops at the end of the string.
    const std::size_t id = ("," + control).find(",i=");
    const std::string idText =
        id == std::string::npos ? "" : control.substr(id + 2, control.find(',', id + 2) - id - 2);
    answers += "\x1b_Gi=" + idText + ";OK\x1b\\";
  }
}

bool PtySession::waitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    if (condition()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    // Waits in slices of at most 20 ms, so a condition that depends on something other than
    // terminal output is still looked at regularly.
    pump(std::min(left, 20ms));
    if (condition()) return true;
  }
}

bool PtySession::textAt(int row, int column, std::string_view text) const {
  if (row < 1 || row > terminal_.rows() || column < 1) return false;
  const std::string line = terminal_.rowText(row);
  // Columns count cells; the row's text holds one UTF-8 character per cell.
  std::size_t at = 0;
  for (int cell = 1; cell < column && at < line.size(); ++cell) {
    do {
      ++at;
    } while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
  }
  // The walk stops at the end of the line at the latest, so compare gets a valid position; a
  // column beyond the text matches only an empty text.
  return line.compare(at, text.size(), text) == 0;
}

bool PtySession::waitForText(int row, int column, std::string_view text,
                             std::chrono::milliseconds timeout) {
  return waitFor([&] { return textAt(row, column, text); }, timeout);
}

void PtySession::sendKeys(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        sys::retryOnInterrupt([&] { return write(master_, bytes.data(), bytes.size()); });
    if (written < 0) {
      // Any other error, such as a descriptor closed by hangUp, drops the remaining bytes without
      // a report.
      if (errno != EAGAIN) return;
      // The terminal's input is full: read what the program writes meanwhile, so that it can go
      // on to read its input, then try again.
      pump(1ms);
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::hangUp() {
  // Output still waiting in the terminal could not be read once the master is closed.
  pump();
  close(master_);
  master_ = -1;
}

void PtySession::sendSignal(int signalNumber) {
  kill(pid_, signalNumber);
}

void PtySession::resize(int columns, int rows) {
  // What was written for the old size is fed to the virtual terminal before that changes its own.
  pump();
  terminal_.resize(columns, rows);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);
}

// The status is kept because a process can be reaped only once; later calls return the stored
// value. A time-out leaves the program running, so the call can be repeated.
std::optional<int> PtySession::waitForExit(std::chrono::milliseconds timeout) {
  if (exitStatus_) return exitStatus_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int waitStatus = 0;
    const pid_t ended =
        sys::retryOnInterrupt([&] { return waitpid(leader_, &waitStatus, WNOHANG); });
    if (ended == leader_ && (WIFEXITED(waitStatus) || WIFSIGNALED(waitStatus))) {
      exitStatus_ = statusOf(waitStatus);
      pump();
      return exitStatus_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    pump(10ms);
  }
}

bool PtySession::waitForStop(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The program is the leader's child, not the test's, so waitpid cannot report its stop here
    // and its state is read from /proc instead.
    if (processState(pid_) == 'T') {
      pump();
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pump(10ms);
  }
}

termios PtySession::termiosNow() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

void PtySession::readStandardError() {
  std::array<char, 1024> bytes;
  for (;;) {
    const ssize_t count =
        sys::retryOnInterrupt([&] { return read(errorPipe_, bytes.data(), bytes.size()); });
    if (count <= 0) break;
    standardError_.append(bytes.data(), static_cast<std::size_t>(count));
  }
}

const std::string& PtySession::standardError() {
  readStandardError();
  return standardError_;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Shows only two of the control characters, so modes that sameModes tells apart can still print
// alike.
std::string describeModes(const termios& modes) {
  char text[160];
  std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %d VINTR %d",
                modes.c_iflag, modes.c_oflag, modes.c_cflag, modes.c_lflag, modes.c_cc[VMIN],
                modes.c_cc[VINTR]);
  return text;
}

}  // namespace e2e
