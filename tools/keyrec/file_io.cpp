#include "tools/keyrec/file_io.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/keyrec/program_file.hpp"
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

void replaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::string temporary = path.string() + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) failOn(path, "create a file beside");
  ::close(descriptor);
  try {
    writeWholeFile(temporary, bytes);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    failOn(path, "replace");
  }
}

void writePlayerCopy(const std::filesystem::path& playerPath,
                     std::span<const std::uint8_t> recording,
                     const std::filesystem::path& outputPath) {
  const std::vector<std::uint8_t> player = readWholeFile(playerPath);
  writeWholeFile(outputPath, appendRecording(player, recording));
  std::filesystem::permissions(outputPath, std::filesystem::status(playerPath).permissions(),
                               std::filesystem::perm_options::replace);
}

}  // namespace keyrec
