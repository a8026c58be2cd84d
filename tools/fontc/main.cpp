// fontc: compiles the readable screen-font source into the C++ font table.
//   fontc SOURCE.txt OUTPUT.cpp
// A malformed source is reported as "SOURCE:LINE: error: ..." with exit status 1, and no output
// is written, so the build stops instead of keeping a stale table.

#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/fontc/font_source.hpp"
#include "tools/fontc/table_writer.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fontc SOURCE.txt OUTPUT.cpp\n";
    return 2;
  }
  const std::string sourcePath = argv[1];
  const std::string outputPath = argv[2];

  std::ifstream source(sourcePath);
  if (!source) {
    std::cerr << sourcePath << ": error: cannot open the font source\n";
    return 1;
  }
  fontc::FontTable table;
  try {
    table = fontc::parseFontSource(source);
  } catch (const fontc::SourceError& error) {
    std::cerr << sourcePath << ":" << error.line() << ": error: " << error.what() << "\n";
    return 1;
  }

  std::ostringstream text;
  fontc::writeTableSource(table, text);
  std::ofstream output(outputPath, std::ios::binary | std::ios::trunc);
  output << text.str();
  output.close();
  if (!output) {
    std::cerr << outputPath << ": error: cannot write the font table\n";
    return 1;
  }
  return 0;
}
