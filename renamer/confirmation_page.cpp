/*
 * Shows the first page of the name list in columns, then turns one key press into proceed or stop.
 * The list stays open where the page ended.
 */
#include "renamer/platform/keyboard.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer/platform/text.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"

namespace renamer {

std::string waitKey() {
  for (;;) {
    std::string key = pollKey();
    // An emptied key counts as no key, so Ctrl+C only makes the loop poll again.
    if (key == kCtrlC) key.clear();
    if (!key.empty()) return key;
  }
}

Answer confirmFirstPage() {
  setColours(8, 3);
  moveCursor(3, 13);
  printLine("Verify first files page, Correct ? <Y/N> ");
  // The Y again in bright white: the default answer.
  setColours(15, 3);
  moveCursor(3, 49);
  printLine("Y");

  float row = 5, column = 7;
  closeAllFiles();
  nameListFile = openForReading(kNameListReadName);
  setColours(8, 3);
  for (;;) {
    if (atEndOfFile(nameListFile)) break;
    const std::string name = readLine(nameListFile);
    moveCursor(row, column);
    printLine(name);
    row = row + 1;
    // Rows 5 to 20 hold 16 names a column. Columns start at 7, 22, 37, 52 and 67; the next would
    // be 82, so the page ends after 80 names.
    if (row > 20) {
      column = column + 15;
      row = 5;
    }
    if (column > 70) break;
  }

  const std::string key = upperCase(waitKey());
  if (key == "Y") return Answer::proceed;
  if (key == "N") return Answer::stop;
  return Answer::proceed;
}

}  // namespace renamer
