#pragma once
// The two ways writeWholeFile (file_io.hpp) makes the new file of an output before renaming it
// over the output, the first where the system allows it:
//   unnamed     a file without a name in the output's folder (O_TMPFILE), named only once every
//               byte is on the disk, just before the rename: a program killed while writing
//               leaves nothing behind;
//   hiddenName  a file under a fresh hidden name beside the output, removed again on a failure.
// Either way the output holds its old bytes or all the new ones, never a part.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>

namespace keyrec {

enum class NewFile { unnamed, hiddenName };

// Writes the bytes with that mode over `path` that way. Returns false, having changed nothing,
// when the way is not available here (unnamed: the file system makes no unnamed files, or there
// is no /proc to name them by); throws RecordingError when the write fails.
bool writeWholeFileAs(NewFile way, const std::filesystem::path& path,
                      std::span<const std::uint8_t> bytes, mode_t mode);

}  // namespace keyrec
