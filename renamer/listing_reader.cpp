/*
 * Copies the archive names from the directory listing to the name list, showing each on the way.
 * It skips the header, then takes one name a line up to the summary.
 */
#include "renamer/platform/screen.hpp"
#include "renamer/platform/text.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"

namespace renamer {

void readListing() {
  closeAllFiles();
  listingFile = openForReading(kListingFileName);
  nameListFile = openForAppending(kNameListWriteName);

  // The listing's five header lines hold no names.
  for (float lineCounter = 0; lineCounter <= 4;) {
    if (atEndOfFile(listingFile)) break;
    readLine(listingFile);
    lineCounter = lineCounter + 1;
  }

  setColours(14, 3);
  while (!atEndOfFile(listingFile)) {
    const std::string currentLine = readLine(listingFile);
    // The summary line ends the names; without this stop its text would be stored as one.
    if (containsText(currentLine, "file(s)")) break;
    moveCursor(6, 32);
    printLine(firstCharacters(currentLine, 8) + ".LZH");
    // Trimming keeps padding out of the commands later built from the name.
    writeLine(nameListFile, trimSpaces(firstCharacters(currentLine, 8)));
  }
}

}  // namespace renamer
