// The command interpreter on any command lines (the input, one line per '\n'), in a scratch
// directory of archives, files, a folder and links that point outside it. After every line:
// nothing outside the directory has changed, and the interpreter's view of the directory holds
// exactly the entries on the disk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "dos/command/command_interpreter.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/current_directory_testing.hpp"
#include "dos/command/directory_view.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

namespace fs = std::filesystem;
using dos::command::EntryKind;

constexpr std::size_t kMaxLines = 24;
constexpr std::size_t kMaxLineBytes = 300;

const fs::path kFixtures = TOVAKE_LZH_FIXTURES;

fs::path outside() {
  return fuzz::scratchDirectory() / "outside";
}
fs::path work() {
  return fuzz::scratchDirectory() / "work";
}

// Every entry under `folder`, with what identifies its state: kind, size, mode, content or link
// target.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    std::string state = std::to_string(status.st_mode) + " " + std::to_string(status.st_size);
    if (S_ISLNK(status.st_mode)) state.append(" -> ").append(fs::read_symlink(entry.path()));
    if (S_ISREG(status.st_mode)) state.append(" ").append(fuzz::readFile(entry.path()));
    entries[fs::relative(entry.path(), folder).string()] = state;
  }
  return entries;
}

void makeDirectories() {
  fuzz::emptyScratchDirectory();
  fs::create_directories(outside() / "folder");
  fuzz::writeFile(outside() / "outside.txt", "outside\r\n");
  fs::copy_file(kFixtures / "lh5-l1.lzh", outside() / "OUTSIDE.LZH");
  fuzz::writeFile(outside() / "FILE_ID.DIZ", "not for any archive here\r\n");

  fs::create_directories(work() / "SUB");
  fs::copy_file(kFixtures / "lh5-l1.lzh", work() / "GAMES.LZH");
  fs::copy_file(kFixtures / "nodiz.lzh", work() / "NODESC.LZH");
  fs::copy_file(kFixtures / "lh6-l2.lzh", work() / "my game.lha");
  fs::copy_file(kFixtures / "baddata.lzh", work() / "broken.lzh");
  fuzz::writeFile(work() / "FILE_ID.DIZ", "left over\r\n");
  fuzz::writeFile(work() / "qambit.seq", "work file\r\n");
  fs::create_symlink("../outside/OUTSIDE.LZH", work() / "LINK.LZH");
  fs::create_symlink("../outside/outside.txt", work() / "text.diz");
  fs::create_symlink("../outside", work() / "UP");
  fs::create_symlink("../outside/FILE_ID.DIZ", work() / "id.lzh");
  fs::current_path(work());
}

std::set<std::pair<std::string, EntryKind>> entriesOnDisk() {
  std::set<std::pair<std::string, EntryKind>> entries;
  for (const auto& entry : fs::directory_iterator(".")) {
    const fs::file_status status = entry.symlink_status();
    const EntryKind kind = fs::is_symlink(status)     ? EntryKind::link
                           : fs::is_directory(status) ? EntryKind::directory
                                                      : EntryKind::file;
    entries.emplace(entry.path().filename().string(), kind);
  }
  return entries;
}

std::set<std::pair<std::string, EntryKind>> entriesInView() {
  std::set<std::pair<std::string, EntryKind>> entries;
  for (const dos::command::DirectoryEntry& entry : dos::command::keptViewForTesting().entriesWhere(
           [](std::string_view, std::string_view) { return true; })) {
    entries.emplace(entry.hostName, entry.kind);
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  makeDirectories();
  const auto outsideBefore = snapshot(outside());
  // A line that reaches no archive: the record of the last extraction starts afresh, so that
  // each input runs the same whatever ran before it.
  dos::interpretCommand("lha");
  dos::takeArchiveOutcomes();

  std::string_view lines = fuzz::textOf(data, size);
  for (std::size_t count = 0; count < kMaxLines && !lines.empty(); ++count) {
    const std::size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, std::min(end, kMaxLineBytes));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);

    const std::string printed = dos::interpretCommand(line);
    fuzz::check(printed.empty() || printed.ends_with("\r\n"), "printed text without a line end");
    fuzz::check(fs::current_path() == work(), "the current directory changed");
    fuzz::check(snapshot(outside()) == outsideBefore, "something outside the directory changed");
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(fuzz::scratchDirectory())) {
      top.insert(entry.path().filename().string());
    }
    fuzz::check(top == std::set<std::string>{"outside", "work"},
                "something was made beside the directory");
    fuzz::check(entriesInView() == entriesOnDisk(),
                "the interpreter's view differs from the directory");
  }
  return 0;
}
