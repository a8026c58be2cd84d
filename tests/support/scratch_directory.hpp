#pragma once
// A fresh temporary directory of real files per test: ROOT/work is the current directory while
// the test runs, ROOT is left for files that must lie outside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path root_;
  std::filesystem::path work_;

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

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

// Splits printed text at "\r\n"; fails the test if any line has a different end.
std::vector<std::string> printedLines(const std::string& printed);

}  // namespace test_support
