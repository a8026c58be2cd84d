/*
 * Records what is typed in the terminal and saves it as source text or as a copy of a player with
 * the recording added. Checks come first, so that most reasons for failing show before the screen
 * is taken over. While typing goes on, a partial file beside the output holds what there is so
 * far; it is removed after a successful save or when the recording is abandoned, and stays when
 * saving fails.
 */
#include "tools/keyrec/record_command.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host/terminal/terminal_host.hpp"
#include "pc/pc.hpp"
#include "tools/keyrec/command_arguments.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/recorder.hpp"
#include "tools/keyrec/recording_error.hpp"
#include "tools/keyrec/source_writer.hpp"

namespace keyrec {
namespace {

namespace fs = std::filesystem;

struct RecordCommand {
  fs::path output;
  bool force = false;
  std::optional<fs::path> player;
};

RecordCommand parseRecordCommand(std::span<char* const> arguments) {
  RecordCommand command;
  const std::vector<std::string_view> operands = readCommandArguments(
      "record", arguments, [&](std::string_view option, const TakeValue& value) {
        if (option == "--force") {
          command.force = true;
          return true;
        }
        // False tells readCommandArguments that the option is not one of this command's.
        if (option != "--player") return false;
        const std::optional<std::string_view> player = value();
        if (!player) throw UsageError("--player needs a program");
        if (command.player) throw UsageError("--player given twice");
        command.player = *player;
        return true;
      });
  if (operands.size() != 1) throw UsageError("record takes one file name, the OUTPUT");
  command.output = operands[0];
  return command;
}

fs::path partialPathOf(const fs::path& output) {
  // The suffix follows the full name, so demo.txt gives demo.txt.partial in the same folder, which
  // the folder check thus covers too.
  return fs::path(output.string() + ".partial");
}

// Everything that would keep the recording from being saved, found before the screen opens.
void checkOutput(const RecordCommand& command) {
  const fs::path& output = command.output;
  // A bare file name has no parent path and means the current folder.
  const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    throw RecordingError("cannot save " + output.string() + ": there is no folder " +
                         folder.string());
  }
  // Creating a file in a folder needs both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw RecordingError("cannot save " + output.string() + ": the folder " + folder.string() +
                         " cannot be written (" + std::strerror(errno) + ")");
  }
  if (fs::is_directory(output, error)) {
    throw RecordingError("cannot save " + output.string() + ": it is a folder");
  }
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  if (!command.force && fs::exists(fs::symlink_status(output, error))) {
    throw RecordingError(output.string() + " exists; give --force to replace it");
  }
  if (command.player) {
    refuseOutputOverInput(output, {*command.player});
    try {
      // Asks for room for a single record, the least worth starting for; the real limit is worked
      // out later.
      checkProgramFileSize(sizeOfFile(*command.player), kRecordBytes);
    } catch (const RecordingError& problem) {
      throw RecordingError("cannot save " + output.string() + " with " + command.player->string() +
                           ": " + problem.what());
    }
  }
  const fs::path partial = partialPathOf(output);
  if (!command.force && fs::exists(fs::symlink_status(partial, error))) {
    throw RecordingError(partial.string() +
                         " exists, left by a recording that was cut off; rename it, or give "
                         "--force to replace it");
  }
}

std::vector<std::uint8_t> sourceBytes(std::string_view heading,
                                      const std::vector<Record>& records) {
  const std::string source = std::string(heading) + writeSource(records);
  return std::vector<std::uint8_t>(source.begin(), source.end());
}

constexpr std::string_view kPartialHeading =
    "# Typed with keyrec record, which was cut off here; the end record is added.\n";
constexpr std::string_view kSourceHeading = "# Typed with keyrec record.\n";

// Takes its own copy of the records because it adds an end record, which the recording in progress
// must not get. That record repeats the last attribute, or the default when nothing has been
// typed.
void keepPartialSource(const fs::path& partial, std::vector<Record> records) {
  records.push_back({kEndCode, records.empty() ? kDefaultAttribute : records.back().attribute});
  writeWholeFile(partial, sourceBytes(kPartialHeading, records));
}

void saveRecording(const RecordCommand& command, const std::vector<Record>& records) {
  if (command.player) {
    writePlayerCopy(*command.player, recordBytes(records), command.output);
  } else {
    writeWholeFile(command.output, sourceBytes(kSourceHeading, records));
  }
}

}  // namespace

int runRecordCommand(std::span<char* const> arguments) {
  const RecordCommand command = parseRecordCommand(arguments);
  checkOutput(command);
  // Read once here so that an unreadable player is found before anything is typed.
  const std::uint64_t limitBytes =
      maxRecordingBytes(command.player ? readWholeFile(*command.player).size() : 0);
  // Comes before the partial file is written, so an unsuitable terminal leaves nothing behind.
  if (!pc::checkTerminal()) return 1;

  const fs::path partial = partialPathOf(command.output);
  // Writing an empty recording now shows whether the partial file can be written at all; an error
  // here leaves the function while the terminal is still untouched.
  keepPartialSource(partial, {});
  std::optional<std::string> partialProblem;
  Recording recording;
  {
    // This block limits how long the terminal is held. Messages are printed only after it, and
    // what they need is declared outside it.
    pc::Machine machine;
    const std::unique_ptr<pc::Host> host =
        pc::makeTerminalHost(machine, pc::CtrlC::asKey, pc::Sound::speaker);
    pc::Attachment attached(machine, *host);
    RecorderSettings settings;
    settings.maxRecordingBytes = limitBytes;
    settings.keepPartial = [&](const std::vector<Record>& records) {
      // A failed partial write must not end the typing, so its message is kept and shown only if
      // the final save fails as well.
      try {
        keepPartialSource(partial, records);
      } catch (const RecordingError& error) {
        partialProblem = error.what();
      }
    };
    recording = recordTyping(settings);
  }  // the terminal is handed back here

  std::error_code ignored;
  if (recording.end == RecordingEnd::abandoned) {
    fs::remove(partial, ignored);
    std::cerr << "keyrec: recording abandoned; nothing was saved\n";
    return 1;
  }
  try {
    saveRecording(command, recording.records);
  } catch (const RecordingError& error) {
    std::cerr << "keyrec: " << error.what() << "\n";
    // Claims that the typing was kept only when no partial write has failed.
    if (partialProblem) {
      std::cerr << "keyrec: " << *partialProblem << "\n";
    } else {
      std::cerr << "keyrec: what was typed is kept in " << partial.string() << "\n";
    }
    return 1;
  }
  // Only now, with the output written, is the partial copy no longer needed. A failure to remove
  // it is ignored.
  fs::remove(partial, ignored);
  // Reaching the limit is still a success: the records were saved and the command returns 0.
  if (recording.end == RecordingEnd::limitReached) {
    std::cerr << "keyrec: the recording reached the most a player file can hold; what was typed "
                 "up to there is saved\n";
  }
  std::cout << "keyrec: saved " << recording.records.size() << " records in "
            << command.output.string() << "\n";
  return 0;
}

}  // namespace keyrec
