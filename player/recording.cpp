#include "player/recording.hpp"

#include <array>
#include <cstdio>

#include "pc/attribute.hpp"
#include "pc/pc.hpp"
#include "player/platform/console.hpp"
#include "player/player_state.hpp"

namespace player {
namespace {

[[noreturn]] void fileFailureStop(ErrorNumber error, FileOperationSite site) {
  std::array<char, 48> message{};
  std::snprintf(message.data(), message.size(), "Runtime error %03d at %04X:%04X.", error,
                site.segment, site.offset);
  putText(message.data());
  newLine();
  throw pc::ProgramExit{error};
}

}  // namespace

void checkFileOperation(ErrorNumber result, FileOperationSite site) {
  if (result != kNoError) fileFailureStop(result, site);
}

void openRecording() {
  checkFileOperation(openProgramFile(programPath()), kOpenSite);
  std::uint32_t fileBytes = 0;
  checkFileOperation(fileSize(fileBytes), kSizeSite);
  checkFileOperation(seekTo(fileBytes - kTrailerBytes), kTrailerSeekSite);
  std::array<std::uint8_t, kTrailerBytes> trailer{};
  checkFileOperation(readExact(trailer.data(), trailer.size()), kTrailerReadSite);
  std::uint32_t recordingBytes = 0;
  for (std::size_t i = trailer.size(); i-- > 0;)
    recordingBytes = (recordingBytes << 8) | trailer[i];
  // Computed in 32 bits and trusted: a trailer reaching before the file's start wraps round to a
  // position past its end, where the first record read fails.
  checkFileOperation(seekTo(fileBytes - kTrailerBytes - recordingBytes), kRecordingSeekSite);
}

std::uint8_t readRecord() {
  std::array<std::uint8_t, kRecordBytes> record{};
  checkFileOperation(readExact(record.data(), record.size()), kRecordReadSite);
  takeRecordColours(record[1]);
  return record[0];
}

void takeRecordColours(std::uint8_t attribute) {
  recordForeground = pc::foregroundOf(attribute);
  recordBackground = pc::backgroundOf(attribute);
  recordBlink = attribute & pc::kBlinkBit;  // added to the foreground, it makes it blink
}

}  // namespace player
