// The archiver on any bytes as an archive: the extraction always returns, with whole printed
// lines; afterwards the directory holds the archive and at most the members it reported as
// extracted (no temporary file), each only after an "OK".

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dos/archive_extraction.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

namespace fs = std::filesystem;

std::set<std::string> directoryNames() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratchDirectory();
  fuzz::emptyScratchDirectory();
  fuzz::writeFile("X.LZH", fuzz::textOf(data, size));

  const std::vector<dos::MemberRequest> members = {{"FILE_ID.DIZ", "FILE_ID.DIZ"},
                                                   {"readme.txt", "OUT.TXT"}};
  const std::string printed = dos::extractMembers("X.LZH", members);
  fuzz::check(!printed.empty() && printed.ends_with("\r\n"), "no whole line printed");

  std::set<std::string> allowed = {"X.LZH"};
  if (printed.find("Extracting FILE_ID.DIZ from X.LZH ... OK\r\n") != std::string::npos) {
    allowed.insert("FILE_ID.DIZ");
  }
  if (printed.find("Extracting readme.txt from X.LZH ... OK\r\n") != std::string::npos) {
    allowed.insert("OUT.TXT");
  }
  const std::set<std::string> names = directoryNames();
  for (const std::string& name : names) {
    fuzz::check(allowed.contains(name), "left in the directory: " + name);
  }
  for (const std::string& name : allowed) {
    fuzz::check(names.contains(name), "reported as extracted but not there: " + name);
  }
  return 0;
}
