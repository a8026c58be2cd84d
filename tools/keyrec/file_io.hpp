#pragma once
// Whole-file reads and writes for the command line tool; failures become RecordingError with
// the path and the system's reason.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace keyrec {

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace keyrec
