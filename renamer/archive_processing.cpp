/*
 * Works through the name list and runs two commands for each name: one extracts the archive's
 * FILE_ID.DIZ, the next renames it after the archive. The rename follows at once because each
 * archive unpacks to that same file name. Once the list is done, the work files are deleted and
 * the closing banner is shown.
 */
#include <string>

#include "renamer/platform/commands.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"

namespace renamer {

// The closing banner: the maker's line and a slogan, 75 characters in all.
inline constexpr std::string_view kClosingBanner =
    "Quenmark 94' (555) 010-0199.  Every archive can now say just what it holds.";

void processArchives() {
  setScreenMode(ScreenMode::text);
  clearScreen();
  setColours(10, 0);
  moveCursor(23, 2);
  printLine("Processing..LHA files!");
  // The confirmation page leaves the name list open part-way through; closing and reopening it
  // starts again at the first name.
  closeAllFiles();
  nameListFile = openForReading(kNameListReadName);

  const std::string extractionStart = "lha x ";
  const std::string extractionEnd = " FILE_ID.DIZ";
  const std::string renameStart = "REN FILE_ID.DIZ ";

  while (!atEndOfFile(nameListFile)) {
    const std::string name = readLine(nameListFile);
    // For the name GAMES the commands are "lha x GAMES FILE_ID.DIZ" and "REN FILE_ID.DIZ
    // GAMES.DIZ".
    const std::string extractionCommand = extractionStart + name + extractionEnd;
    const std::string descriptionName = name + ".DIZ";
    moveCursor(24, 1);
    printLine(extractionCommand);
    runCommand(extractionCommand);
    const std::string renameCommand = renameStart + descriptionName;
    moveCursor(24, 30);
    printText("Renaming: FILE_ID.DIZ to ");
    printText(name);
    printLine(".DIZ");
    moveCursor(24, 1);
    printLine(renameCommand);
    runCommand(renameCommand);
  }

  // The pattern takes in the name list itself, so this must wait until the loop has read it.
  runCommand("del *.seq");
  clearScreen();
  setColours(30);
  for (int row = 1; row <= 22; ++row) printLine("");
  printLine(kClosingBanner);
}

}  // namespace renamer
