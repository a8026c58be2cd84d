#include "renamer/platform/error_report.hpp"

#include "pc/pc.hpp"
#include "renamer/platform/keyboard.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"

namespace renamer {
namespace {

void restoreDisplay() {
  if (screenMode() != ScreenMode::text) setScreenMode(ScreenMode::text);
}

constexpr int kInterruptStatus = 130;

}  // namespace

void reportError(std::string_view message) {
  pc::Machine& machine = pc::machine();
  const int column = machine.mode() == pc::VideoMode::graphic ? machine.graphic.cursorColumn()
                                                              : machine.text.cursorColumn();
  if (column != 1) printLine("");
  printLine(message);
  // Keys typed before the message was shown do not answer it.
  pc::host().pollInput(0);
  machine.keyboard.clear();
  while (pollKey().empty()) {
  }
  // The program ends with status 1 already; a second error while closing adds nothing.
  closeAllFilesForExit();
  restoreDisplay();
  // A failure must not look like success to whoever started the program.
  throw pc::ProgramExit{1};
}

void endProgram() {
  closeAllFiles();
  restoreDisplay();
  throw pc::ProgramExit{0};
}

void stopOnInterrupt() {
  closeAllFilesForExit();
  restoreDisplay();
  throw pc::ProgramExit{kInterruptStatus};
}

}  // namespace renamer
