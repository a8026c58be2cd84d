#include <string>

#include "pc/pc.hpp"
#include "renamer/platform/closing_note.hpp"
#include "renamer/platform/commands.hpp"
#include "renamer/platform/error_report.hpp"
#include "renamer/platform/keyboard.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer/stages.hpp"

namespace renamer {

// After N: the preparation commands have run already, and what they did stays done.
constexpr std::string_view kStoppedAtQuestion =
    "tovake: stopped at N: the .diz files were deleted and the .lha renamed to .lzh; the work "
    "files qambit.seq and qambit2.seq are left (the next run removes them)";

void showTitleScreen() {
  clearScreen();
  setColours(4);
  printLine("                  MOBLAT v.01b  - free from Quenmark, 1994");
  printLine("");
  printLine("");
  printLine("");
  printLine("Any Key to Continue...");
  std::string key;
  while (key.empty()) key = pollKey();
  // The next stage deletes files: Ctrl+C here is the user stopping before anything happens.
  if (key == kCtrlC) stopOnInterrupt();
}

void runPreparationCommands() {
  clearScreen();
  moveCursor(2, 5);
  printLine("Pelort");
  moveCursor(3, 5);
  printLine("Loading directory.. One moment please");
  runCommand("del QAMBIT.SEQ");
  runCommand("del QAMBIT2.SEQ");
  runCommand("del *.diz");
  runCommand("ren *.lha *.lzh");
  runCommand("dir *.lzh>qambit.seq");
}

void runRenamer() {
  showTitleScreen();
  runPreparationCommands();
  drawTitleFrame();
  readListing();
  playOpeningAnimation();
  const Answer answer = confirmFirstPage();
  if (answer == Answer::proceed) {
    processArchives();
  } else {
    leaveClosingNote(kStoppedAtQuestion);
  }
  endProgram();
}

}  // namespace renamer
