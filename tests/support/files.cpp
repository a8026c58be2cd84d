/*
 * Moves whole files in and out of memory in binary mode, so line ends pass through unchanged.
 * readBytes and readLines both go through readFile, and the span writer goes through the
 * string_view writer, so stream errors are checked in one place for reading and one for writing.
 */
#include "tests/support/files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/support_error.hpp"

namespace test_support {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) failOnErrno("open", path);
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) failOnErrno("read", path);
  return content;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  const std::string content = readFile(path);
  return {content.begin(), content.end()};
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(path));
  // A "\r" before the "\n" stays in the line. A last line without "\n" still counts, and a final
  // "\n" adds no empty line: "a\nb\n" and "a\nb" both give two.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) failOnErrno("create", path);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes what the stream still buffers, so the check after it also catches a write that
  // fails only then.
  out.close();
  if (!out) failOnErrno("write", path);
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> content) {
  writeFile(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

std::vector<std::string> entryNames(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::directory_iterator entries(directory, error);
  if (error) failOn("list", directory, error);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.path().filename().string());
  // The directory iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace test_support
