/*
 * Reads the arguments of a film command and guards its output file. The parser gives
 * readCommandArguments a callback for the options and takes the operands it returns as PROGRAM and
 * OUTPUT. A command refuses an existing output before it makes the film, and writeFilm repeats the
 * check before it writes.
 */
#include "tools/keyrec/film_command_line.hpp"

#include <string>

#include "cli/arguments.hpp"
#include "tools/keyrec/command_arguments.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {
namespace {

namespace fs = std::filesystem;

int numberOption(std::string_view option, std::string_view value, int lowest, int highest) {
  // One or two characters, the first of two not a zero: 7 and 12 pass this test, while 07, 100 and
  // an empty value end in the usage error. So short a value cannot overflow the int.
  if (value.size() == 1 || (value.size() == 2 && value[0] != '0')) {
    int number = 0;
    bool digits = true;
    for (const char c : value) {
      digits = digits && c >= '0' && c <= '9';
      number = number * 10 + (c - '0');
    }
    if (digits && number >= lowest && number <= highest) return number;
  }
  throw UsageError(std::string(option) + " takes a number from " + std::to_string(lowest) + " to " +
                   std::to_string(highest) + ", not " + cli::quoted(value));
}

}  // namespace

FilmCommandLine parseFilmCommandLine(std::string_view command, std::span<char* const> arguments,
                                     bool takesScaleAndPace) {
  FilmCommandLine line;
  bool scaleGiven = false;
  const std::vector<std::string_view> operands =
      readCommandArguments(command, arguments, [&](std::string_view option, const TakeValue& take) {
        if (option == "--force") {
          line.force = true;
          return true;
        }
        if (!takesScaleAndPace || (option != "--scale" && option != "--pace")) return false;
        const std::optional<std::string_view> value = take();
        if (!value) throw UsageError(std::string(option) + " needs a number");
        // The scale has a default of 1, so only a flag can tell that it was given; an empty
        // paceKey tells it by itself.
        if (option == "--scale" ? scaleGiven : line.paceKey.has_value()) {
          throw UsageError(std::string(option) + " given twice");
        }
        if (option == "--scale") {
          line.scale = numberOption(option, *value, 1, kLargestScale);
          scaleGiven = true;
        } else {
          // The pace is kept as the key's character, not its number: --pace 3 stores '3', which is
          // 0x33.
          line.paceKey = static_cast<std::uint8_t>('0' + numberOption(option, *value, 0, 9));
        }
        return true;
      });
  if (operands.size() != 2) {
    throw UsageError(std::string(command) + " takes two file names, PROGRAM and OUTPUT");
  }
  line.program = operands[0];
  line.output = operands[1];
  return line;
}

void refuseExistingOutput(const FilmCommandLine& line) {
  std::error_code error;
  // The link itself is examined, so a link to nothing counts as an existing output. A status that
  // cannot be read counts as no file.
  if (!line.force && fs::exists(fs::symlink_status(line.output, error))) {
    throw RecordingError(line.output.string() + " exists; give --force to replace it");
  }
}

void writeFilm(const FilmCommandLine& line, std::span<const std::uint8_t> bytes) {
  // Checked again: the output may have come while the film was made.
  refuseExistingOutput(line);
  writeWholeFile(line.output, bytes);
}

}  // namespace keyrec
