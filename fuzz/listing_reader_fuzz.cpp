// The listing reader on any listing file: it never fails, and the name list it writes holds, for
// every line after the fifth up to the first holding "file(s)", the line's first eight bytes
// without the spaces at their ends, each ended by CR LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "pc/host/headless/headless_host.hpp"
#include "pc/pc.hpp"
#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"

namespace {

// The listing's lines as a reader of text files sees them: ended by CR (and an LF right after
// it), bytes 0 dropped, a last line without its CR included.
std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::string line;
    while (at < bytes.size() && bytes[at] != '\r') {
      if (bytes[at] != '\0') line += bytes[at];
      ++at;
    }
    if (at < bytes.size()) {
      ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string expectedNameList(std::string_view listing) {
  const std::vector<std::string> lines = linesOf(listing);
  std::string names;
  for (std::size_t index = 5; index < lines.size(); ++index) {
    if (lines[index].find("file(s)") != std::string::npos) break;
    std::string name = lines[index].substr(0, 8);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    names += name + "\r\n";
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratchDirectory();
  fuzz::emptyScratchDirectory();
  const std::string_view listing = fuzz::textOf(data, size);
  fuzz::writeFile(renamer::kListingFileName, listing);

  pc::Machine machine;
  pc::HeadlessHost host(machine);
  const pc::Attachment attached(machine, host);
  try {
    renamer::setScreenMode(renamer::ScreenMode::graphic);
    renamer::readListing();
    renamer::closeAllFiles();
  } catch (const pc::ProgramExit& exit) {
    fuzz::fail("the listing reader ended the program with status " + std::to_string(exit.status));
  } catch (const pc::InputExhausted&) {
    fuzz::fail("the listing reader reported an error");
  }
  fuzz::check(fuzz::readFile(renamer::kNameListWriteName) == expectedNameList(listing),
              "the name list is not the listing's names");
  return 0;
}
