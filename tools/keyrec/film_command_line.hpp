#pragma once
// The command line of the films made of pictures: PROGRAM OUTPUT [--force] and, where the
// command takes them, --scale N and --pace N.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace keyrec {

struct FilmCommandLine {
  std::filesystem::path program;
  std::filesystem::path output;
  bool force = false;
  int scale = 1;
  std::optional<std::uint8_t> paceKey;  // '0' to '9'
};

// The largest whole-number enlargement --scale takes.
inline constexpr int kLargestScale = 8;

// Throws UsageError for anything the command does not take.
FilmCommandLine parseFilmCommandLine(std::string_view command, std::span<char* const> arguments,
                                     bool takesScaleAndPace);

// Throws RecordingError when the output exists and --force was not given.
void refuseExistingOutput(const FilmCommandLine& line);

// Writes the output whole, or nothing.
void writeFilm(const FilmCommandLine& line, std::span<const std::uint8_t> bytes);

}  // namespace keyrec
