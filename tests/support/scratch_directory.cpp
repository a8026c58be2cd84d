/*
 * Makes a uniquely named directory, and fills and describes the current directory for tests of
 * file changes. ScratchDirectoryTest creates ROOT/work when constructed, enters it in SetUp and
 * leaves it in TearDown, before scratch_ is destroyed and the tree removed. makeEntries and
 * describeEntries use relative names, so they act on whatever directory is current when they are
 * called.
 */
#include "tests/support/scratch_directory.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/support/support_error.hpp"

namespace test_support {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) failOn("find the temporary directory", "$TMPDIR", error);
  std::string pattern = (temporary / "tovake-test-XXXXXX").string();
  // mkdtemp replaces the six X in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) failOnErrno("make a scratch directory", pattern);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  ::chmod(path_.c_str(), 0700);
  for (const auto& item : fs::recursive_directory_iterator(path_, ignored)) {
    // The iterator enters a folder only when it advances, so the permission is back before the
    // walk needs it. Links are left out because chmod would change their target.
    if (item.is_directory(ignored) && !item.is_symlink(ignored)) ::chmod(item.path().c_str(), 0700);
  }
  std::error_code error;
  fs::remove_all(path_, error);
  if (error)
    ADD_FAILURE() << "cannot remove the scratch directory " << path_ << ": " << error.message();
}

ScratchDirectoryTest::ScratchDirectoryTest() {
  std::error_code error;
  // scratch_, root_ and work_ are initialised in the order of their declaration, so the parent
  // already exists here.
  fs::create_directory(work_, error);
  if (error) failOn("make", work_, error);
}

void ScratchDirectoryTest::SetUp() {
  previous_ = fs::current_path();
  fs::current_path(work_);
}

void ScratchDirectoryTest::TearDown() {
  fs::current_path(previous_);
}

void makeEntries(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (entry.ends_with('/')) {
      fs::create_directory(entry.substr(0, entry.size() - 1));
    } else {
      // writeFile makes no parent folders, so "dir/" must be listed before "dir/file".
      writeFile(entry, entry);
    }
  }
}

std::vector<std::string> describeEntries() {
  std::vector<std::string> described;
  for (const auto& item : fs::directory_iterator(".")) {
    const std::string name = item.path().filename().string();
    // Tested first, because is_directory follows a link and would report its target.
    if (item.is_symlink()) {
      described.push_back(name + "@");
    } else if (item.is_directory()) {
      described.push_back(name + "/");
    } else {
      const std::string content = readFile(item.path());
      // An empty file fails both tests below and is described as "(new)".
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

}  // namespace test_support
