#pragma once
// The tests' one scratch directory: a fresh empty directory under $TMPDIR (/tmp when it is
// unset), removed with everything in it at the end. One that cannot be made throws SupportError
// with its path and the error; one that cannot be removed at the end is a test failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.hpp"

namespace test_support {

class ScratchDirectory {
 public:
  ScratchDirectory();
  // Gives back any permission a test took from a folder inside, then removes everything.
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A scratch directory per test: ROOT/work is the current directory while the test runs, ROOT is
// left for files that must lie outside it.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  ScratchDirectoryTest();
  void SetUp() override;
  void TearDown() override;

  ScratchDirectory scratch_;
  const std::filesystem::path root_ = scratch_.path();
  const std::filesystem::path work_ = root_ / "work";

 private:
  std::filesystem::path previous_;
};

// Makes each entry in the current directory: "name/" a directory, "name" a file holding its own
// name, so that after a rename each file still says where it came from.
void makeEntries(const std::vector<std::string>& entries);

// Every entry of the current directory in byte order: "name/" a directory, "name@" a symbolic
// link, "name" a file holding its own name, "name <- old" a file holding the name "old" (it was
// renamed from there), "name (new)" a file holding anything else.
std::vector<std::string> describeEntries();

}  // namespace test_support
