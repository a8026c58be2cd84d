#pragma once
// What the fuzz targets share: a scratch directory to work in and a failed check that stops the
// run the way a sanitizer finding does, so libFuzzer keeps the input.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh directory of this process, made the current directory on the first call; the same
// directory afterwards. Removed when the process ends normally.
const std::filesystem::path& scratchDirectory();
// Removes everything in the scratch directory.
void emptyScratchDirectory();

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// Prints what did not hold, with the input's length, and aborts.
[[noreturn]] void fail(std::string_view what);
inline void check(bool holds, std::string_view what) {
  if (!holds) fail(what);
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
