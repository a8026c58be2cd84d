#pragma once
// Whole-file reads and writes for the command line tool; failures become RecordingError with
// the path and the system's reason, in one line.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <vector>

namespace keyrec {

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);

// Every file keyrec makes is written this way, whole or not at all: the bytes go to a new file in
// the same folder, which is flushed to the disk and only then renamed over `path`. So `path`
// holds its old bytes or all the new ones whenever the write fails (a full disk) or the program
// is cut off, and the new file is gone again after a failure (whole_file_writer.hpp). A symbolic
// link at `path` is itself replaced, as mv replaces it, never written through. The file gets
// `mode`, by default the mode of a new file (0666 less the umask). A device or a pipe
// (/dev/null, /dev/stdout, a FIFO), through links or not, is no file to replace: the bytes are
// written into it.
void writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    mode_t mode);

// Refuses an output that is one of the inputs (the same device and inode, whatever names lead
// there), which writing it would destroy: RecordingError naming the output. Inputs that do not
// exist are left for their reading to report.
void refuseOutputOverInput(const std::filesystem::path& output,
                           std::initializer_list<std::filesystem::path> inputs);

// A copy of the player with the recording and its trailer appended; it gets the player's mode.
// A result too large for the player to count is refused before the player is read.
void writePlayerCopy(const std::filesystem::path& playerPath,
                     std::span<const std::uint8_t> recording,
                     const std::filesystem::path& outputPath);

// The size of a file that is to be read, without reading it.
std::uint64_t sizeOfFile(const std::filesystem::path& path);

}  // namespace keyrec
