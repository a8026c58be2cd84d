/*
 * Gives a fuzz target one scratch directory per process, created and made current by the first
 * call of scratchDirectory, so a target that uses relative names must call that first. A failed
 * check aborts, which runs no destructors, and the directory then stays on the disk.
 */
#include "fuzz/fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace fs = std::filesystem;
namespace {

fs::path makeScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "tovake-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch directory");
  return pattern;
}

struct Scratch {
  Scratch() : path(makeScratchDirectory()) { fs::current_path(path); }
  ~Scratch() {
    // The process steps out of the directory before removing it, and the error code keeps a
    // failure from throwing out of the destructor.
    std::error_code ignored;
    fs::current_path(path.parent_path(), ignored);
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

}  // namespace

const fs::path& scratchDirectory() {
  static const Scratch scratch;
  return scratch.path;
}

void emptyScratchDirectory() {
  for (const auto& entry : fs::directory_iterator(scratchDirectory())) {
    // A symbolic link is removed itself and not followed, so what it points to stays.
    fs::remove_all(entry.path());
  }
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.good()) fail("cannot write " + path.string());
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.good()) fail("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void fail(std::string_view what) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
