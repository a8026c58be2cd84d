#include "tools/keyrec/file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/keyrec/recording_error.hpp"

namespace keyrec {
namespace {

[[noreturn]] void failOn(const std::filesystem::path& path, const char* action) {
  throw RecordingError(std::string("cannot ") + action + " " + path.string() + ": " +
                       std::strerror(errno));
}

}  // namespace

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path) {
  errno = 0;
  if (std::filesystem::is_directory(path)) {
    errno = EISDIR;
    failOn(path, "read");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) failOn(path, "open");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) failOn(path, "read");
  return bytes;
}

void writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) failOn(path, "create");
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) failOn(path, "write");
}

}  // namespace keyrec
