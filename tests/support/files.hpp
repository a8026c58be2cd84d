#pragma once
// Whole files read and written by the tests. A file that cannot be read or written throws
// SupportError with its path and the error, so a missing file never reads as an empty one.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

std::string readFile(const std::filesystem::path& path);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
// The file's lines, split at "\n", without their line ends.
std::vector<std::string> readLines(const std::filesystem::path& path);

// Creates or replaces the file with exactly these bytes.
void writeFile(const std::filesystem::path& path, std::string_view content);
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> content);

// The names of a directory's entries, sorted.
std::vector<std::string> entryNames(const std::filesystem::path& directory = ".");

}  // namespace test_support
