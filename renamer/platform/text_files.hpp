#pragma once
// Sequential text files in the current directory. Names are matched without regard to case, so
// "qambit2.seq" and "QAMBIT2.SEQ" reach one file.

#include <string>
#include <string_view>

namespace renamer {

using FileNumber = int;

// A missing file is a file-not-found error.
FileNumber openForReading(std::string_view name);
// Opens for writing at the end. The first opening of a name in a run makes the file afresh,
// empty, in place of any file of that name; a later one adds to what the run wrote.
FileNumber openForAppending(std::string_view name);
// The characters up to the next carriage return, without it; a line feed right after it is
// consumed too; bytes 0 are dropped. Reading past the end is an error.
std::string readLine(FileNumber file);
// The text, then carriage return and line feed. A write that fails is a disk-full or device
// error.
void writeLine(FileNumber file, std::string_view text);
bool atEndOfFile(FileNumber file);
// Closes every open file, writing out buffered output first; output that cannot be written out
// is a disk-full or device error.
void closeAllFiles();
// Closes every open file as closeAllFiles does but gives the first error number (0 for none)
// back instead of reporting it, for an end that is already under way.
int closeAllFilesForExit();

}  // namespace renamer
