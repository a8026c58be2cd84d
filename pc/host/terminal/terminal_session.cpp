#include "pc/host/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

#include "pc/host/terminal/terminal_profile.hpp"
#include "pc/host/terminal/terminal_unavailable.hpp"
#include "pc/host/terminal/terminfo.hpp"
#include "system/system_call.hpp"

namespace pc::terminal {
namespace {

// Faults only hand the terminal back on their way to their usual end.
constexpr std::array<int, 5> kFaultSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::array<int, 12> kHandledSignals = {SIGTERM, SIGHUP,  SIGQUIT,  SIGINT,
                                                 SIGTSTP, SIGCONT, SIGWINCH, SIGABRT,
                                                 SIGSEGV, SIGBUS,  SIGFPE,   SIGILL};

// What the signal handlers need, set up before they are installed. The hand-back bytes live
// in two buffers: the main flow fills the one not in use and then switches, so a handler always
// sees a complete one.
struct Shared {
  termios original{};
  termios raw{};
  CtrlC ctrlC = CtrlC::asKey;
  void (*onAbruptEnd)() = nullptr;
  int noteRead = -1, noteWrite = -1;
  std::atomic<bool> redraw{false};
  std::atomic<bool> ctrlBreak{false};
  std::array<std::array<char, 96>, 2> handBack{};
  std::array<std::size_t, 2> handBackLength{};
  std::atomic<int> handBackInUse{0};
  int lastUsedRow = -1;       // main flow only: what the hand-back bytes were made for
  std::string endOfPictures;  // main flow only: what ends the pictures sent, if any
  std::array<struct sigaction, kHandledSignals.size()> previous{};
};
Shared shared;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Async-signal-safe: only write and tcsetattr.
void handBackNow() {
  const int inUse = shared.handBackInUse.load();
  const ssize_t ignored = ::write(TerminalSession::kOutputFd, shared.handBack[inUse].data(),
                                  shared.handBackLength[inUse]);
  (void)ignored;
  tcsetattr(TerminalSession::kInputFd, TCSANOW, &shared.original);
}

// How SIGTERM, SIGHUP and SIGQUIT end the program.
[[noreturn]] void endWithSignalStatus(int signalNumber) {
  handBackNow();
  if (shared.onAbruptEnd != nullptr) shared.onAbruptEnd();
  _exit(128 + signalNumber);
}

void leaveNote() {
  const char note = 1;
  const ssize_t ignored = ::write(shared.noteWrite, &note, 1);
  (void)ignored;
}

sigset_t handledSignals();
void onSignal(int signalNumber);

std::size_t slotOf(int signalNumber) {
  return static_cast<std::size_t>(
      std::find(kHandledSignals.begin(), kHandledSignals.end(), signalNumber) -
      kHandledSignals.begin());
}

bool isFault(int signalNumber) {
  return std::find(kFaultSignals.begin(), kFaultSignals.end(), signalNumber) != kFaultSignals.end();
}

void install(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handledSignals();  // one handler at a time
  sigaction(signalNumber, &action, nullptr);
}

void stopHere() {
  handBackNow();
  install(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT, whose handler takes the terminal again
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  install(SIGTSTP, onSignal);
}

void onSignal(int signalNumber) {
  const int savedErrno = errno;
  if (isFault(signalNumber)) {
    // A crash: hand back, then let the fault meet whatever handled it before (the default, or
    // a sanitizer's report) when the faulting instruction runs again or abort() raises again.
    handBackNow();
    if (shared.onAbruptEnd != nullptr) shared.onAbruptEnd();
    sigaction(signalNumber, &shared.previous[slotOf(signalNumber)], nullptr);
    errno = savedErrno;
    return;
  }
  switch (signalNumber) {
    case SIGWINCH:
      shared.redraw = true;
      leaveNote();
      break;
    case SIGCONT:
      // Resumed, from our own stop or any other: the shell may have set its own modes.
      tcsetattr(TerminalSession::kInputFd, TCSANOW, &shared.raw);
      shared.redraw = true;
      leaveNote();
      break;
    case SIGTSTP:
      stopHere();
      break;
    case SIGINT:
      if (shared.ctrlC == CtrlC::asBreak) {
        shared.ctrlBreak = true;
        leaveNote();
        break;
      }
      [[fallthrough]];  // Ctrl+C is a key here; a SIGINT from elsewhere ends the program
    default:
      endWithSignalStatus(signalNumber);
  }
  errno = savedErrno;
}

// Nothing drawn yet: the terminal's screen is still the shell's.
constexpr int kNothingDrawn = -1;
// Leaves room in the hand-back's buffer for the rest of its bytes.
constexpr std::size_t kEndOfPicturesMaxBytes = 32;

void fillHandBack(int slot, int lastUsedRow) {
  // CAN first: it cancels an escape sequence (or a picture) the interrupted main flow may have
  // left unfinished. ESC ( B: back to ASCII, where a 7-bit frame left the line drawing set in
  // force. Then what ends the pictures: sixel display mode reset (pictures are drawn with it
  // off, so nothing a picture cut short left behind stays), or the pictures that lie over the
  // text deleted.
  std::string bytes = "\x18\x1b(B\x1b[0m\x1b[0 q\x1b[?25h";
  bytes += shared.endOfPictures;
  // The rows the program left unused (black blanks) become the terminal's own blank rows, in
  // its default colours, so the shell's lines that follow stand on clean rows; a screen left
  // blank is handed back as the terminal's own cleared screen, cursor at the top.
  if (lastUsedRow > 0) {
    bytes += "\x1b[" + std::to_string(lastUsedRow) + "H\r\n\x1b[J";
  } else if (lastUsedRow == 0) {
    bytes += "\x1b[H\x1b[2J";
  } else {
    bytes += "\x1b[H";
  }
  std::copy(bytes.begin(), bytes.end(), shared.handBack[slot].begin());
  shared.handBackLength[slot] = bytes.size();
}

TerminalSize querySize() {
  winsize size{};
  if (ioctl(TerminalSession::kOutputFd, TIOCGWINSZ, &size) != 0) return {};
  return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kHandledSignals) {
    if (!isFault(signalNumber)) sigaddset(&set, signalNumber);
  }
  return set;
}

}  // namespace

std::string terminalProblem() {
  if (!isatty(TerminalSession::kInputFd) || !isatty(TerminalSession::kOutputFd)) {
    return "needs a terminal on standard input and output";
  }
  const TerminalEnvironment environment = environmentNow();
  if (std::string problem = terminalTypeProblem(readTerminalType(environment.term));
      !problem.empty())
    return problem;
  const TerminalSize size = querySize();
  if (size.columns < 80 || size.rows < 25) {
    return "the terminal is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
           "; it needs at least 80 columns and 25 rows";
  }
  return {};
}

TerminalSession::TerminalSession(CtrlC ctrlC) {
  if (const std::string problem = terminalProblem(); !problem.empty()) {
    throw TerminalUnavailable(problem);
  }
  if (tcgetattr(kInputFd, &shared.original) != 0) {
    throw TerminalUnavailable("cannot read the terminal's settings");
  }
  int notes[2];
  if (pipe2(notes, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw TerminalUnavailable("cannot set up the signal notes");
  }
  shared.noteRead = notes[0];
  shared.noteWrite = notes[1];
  shared.ctrlC = ctrlC;
  shared.redraw = false;
  shared.ctrlBreak = false;

  termios& raw = shared.raw;
  raw = shared.original;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;  // NOFLSH: a signal key must not discard a frame on its way out
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 0;  // reads return at once; waiting is done with poll
  raw.c_cc[VTIME] = 0;
  if (ctrlC == CtrlC::asKey) raw.c_cc[VINTR] = _POSIX_VDISABLE;

  shared.lastUsedRow = kNothingDrawn;
  shared.endOfPictures.clear();
  fillHandBack(0, kNothingDrawn);
  shared.handBackInUse = 0;

  const sigset_t handled = handledSignals();
  sigset_t previousMask;
  sigprocmask(SIG_BLOCK, &handled, &previousMask);
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_mask = handled;  // one handler at a time
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    sigaction(kHandledSignals[i], &action, &shared.previous[i]);
  }
  sys::retryOnInterrupt([&] { return tcsetattr(kInputFd, TCSANOW, &raw); });
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

void TerminalSession::setAbruptEndHook(void (*hook)()) {
  shared.onAbruptEnd = hook;
}

TerminalSession::~TerminalSession() {
  const sigset_t handled = handledSignals();
  sigset_t previousMask;
  sigprocmask(SIG_BLOCK, &handled, &previousMask);
  handBackNow();
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
    sigaction(kHandledSignals[i], &shared.previous[i], nullptr);
  }
  close(shared.noteRead);
  close(shared.noteWrite);
  shared.noteRead = shared.noteWrite = -1;
  // A signal that came meanwhile now meets the program's own disposition.
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

int TerminalSession::noteFd() const {
  return shared.noteRead;
}

TerminalSession::Notes TerminalSession::takeNotes() {
  std::array<char, 64> drained;
  while (::read(shared.noteRead, drained.data(), drained.size()) > 0) {
  }
  Notes notes;
  notes.redraw = shared.redraw.exchange(false);
  notes.ctrlBreak = shared.ctrlBreak.exchange(false);
  return notes;
}

TerminalSize TerminalSession::size() const {
  return querySize();
}

void TerminalSession::setLastUsedRow(int row) {
  shared.lastUsedRow = row;
  const int spare = 1 - shared.handBackInUse.load();
  fillHandBack(spare, row);
  shared.handBackInUse = spare;
}

void TerminalSession::willSendPictures(std::string_view endOfPictures) {
  shared.endOfPictures = std::string(endOfPictures.substr(0, kEndOfPicturesMaxBytes));
  setLastUsedRow(shared.lastUsedRow);
}

void TerminalSession::write(std::string_view bytes) {
  if (sys::writeAll(kOutputFd, bytes) == EIO) endAfterHangUp();
}

void TerminalSession::endAfterHangUp() {
  const sigset_t handled = handledSignals();
  sigprocmask(SIG_BLOCK, &handled, nullptr);  // no handler runs in between
  endWithSignalStatus(SIGHUP);
}

}  // namespace pc::terminal
