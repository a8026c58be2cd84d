#pragma once
// The PC's display, keyboard, clock and speaker on the real terminal. A program's main:
//
//   if (!pc::checkTerminal()) return 1;  // says why on standard error
//   pc::Machine machine;
//   const std::unique_ptr<pc::Host> host = pc::makeTerminalHost(machine, pc::CtrlC::asKey);
//   (a program that sounds the speaker adds pc::Sound::speaker)
//   pc::Attachment attached(machine, *host);
//   ... the program; an error stop unwinds to here ...
//
// The host clears the terminal's normal screen and draws the 80x25 display at its top left.
// Its destructor shows the last frame and hands the terminal back as it found it, with the
// shell's cursor below the last row the program used; SIGTERM, SIGHUP and SIGQUIT do the same
// and exit with 128 + the signal (a terminal that hangs up counts as SIGHUP), SIGTSTP hands
// back and stops, SIGCONT takes the terminal again and redraws. Before the first frame it asks
// the terminal about itself once (colours, pictures, cell size). Ctrl+C is the key code 3
// (CtrlC::asKey) or a Ctrl+Break that takeBreak() reports (CtrlC::asBreak); Ctrl+Z and Ctrl+\ stay
// signals.
//
// Frames (pc/host/frame_pacer.hpp): a change is shown when a frame interval (about 16 ms) has
// passed since the last frame; presentFrame() waits out the interval and shows it, so each call
// is one frame seen; pollInput() and delayMs() show pending changes before they wait, and a poll
// that finds no key sleeps until input comes or its time is up. A screen about to be cleared or
// switched is shown as it stands first, for a frame at least. The status line is the terminal's
// row 26, when it has one.

#include <memory>
#include <string_view>

#include "pc/host/host.hpp"
#include "pc/host/input/ctrl_c.hpp"
#include "pc/host/terminal/terminal_unavailable.hpp"
#include "pc/machine.hpp"

namespace pc {

// True when standard input and output are both terminals, of any size or type.
bool hasTerminal();

// Whether the program sounds the speaker: only then is the audio device opened, at the start,
// so the first tone finds it ready.
enum class Sound { none, speaker };

// True when standard input and output are a terminal of at least 80x25 whose type (TERM) can
// move the cursor. Otherwise writes one line saying why to standard error and returns false;
// the program then exits with status 1 before doing anything else. `withoutOne`, when given, is
// added to the line when there is no terminal at all: what the program can do without one.
bool checkTerminal(std::string_view withoutOne = {});

// Work for a signal that ends the program, after the hand-back and before the exit: it must be
// async-signal-safe (ending helper processes, removing temporary files).
void onAbruptEnd(void (*hook)());

// Takes over the terminal until the host is destroyed. Throws TerminalUnavailable where
// checkTerminal() would fail.
std::unique_ptr<Host> makeTerminalHost(Machine& machine, CtrlC ctrlC, Sound sound = Sound::none);

}  // namespace pc
