#include "tests/support/scratch_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace test_support {

void ScratchDirectoryTest::SetUp() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "scratch-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  work_ = root_ / "work";
  std::filesystem::create_directory(work_);
  std::filesystem::current_path(work_);
}

void ScratchDirectoryTest::TearDown() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // A test may have left a folder without permissions; give them back so it can be removed.
  for (const auto& item : std::filesystem::recursive_directory_iterator(root_, ignored)) {
    if (item.is_directory(ignored) && !item.is_symlink(ignored)) ::chmod(item.path().c_str(), 0700);
  }
  ::chmod(work_.c_str(), 0700);
  std::filesystem::remove_all(root_, ignored);
}

void makeEntries(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (entry.ends_with('/')) {
      std::filesystem::create_directory(entry.substr(0, entry.size() - 1));
    } else {
      writeFile(entry, entry);
    }
  }
}

std::vector<std::string> describeEntries() {
  std::vector<std::string> described;
  for (const auto& item : std::filesystem::directory_iterator(".")) {
    const std::string name = item.path().filename().string();
    if (item.is_symlink()) {
      described.push_back(name + "@");
    } else if (item.is_directory()) {
      described.push_back(name + "/");
    } else {
      const std::string content = readFile(item.path());
      if (content == name) {
        described.push_back(name);
      } else if (!content.empty() && content.size() < 256 &&
                 content.find_first_of("\r\n") == std::string::npos) {
        described.push_back(name + " <- " + content);
      } else {
        described.push_back(name + " (new)");
      }
    }
  }
  std::sort(described.begin(), described.end());
  return described;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::vector<std::string> printedLines(const std::string& printed) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < printed.size()) {
    const std::size_t end = printed.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "printed text does not end with \\r\\n: " << printed.substr(start);
      lines.push_back(printed.substr(start));
      break;
    }
    const std::string line = printed.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in: " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

}  // namespace test_support
