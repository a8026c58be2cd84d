// The player on a program file whose tail (records and trailer) is any bytes: it always ends
// normally (status 0, after the end record or the end prompt) or with the short-read stop
// (status 100), and never waits for a key the viewer does not give.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "pc/host/headless/headless_host.hpp"
#include "pc/pc.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"

namespace {

// Stands in for the program part of the file; its length is odd, as a built program's may be.
const std::string kProgramPart(1001, '\x90');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto programFile = fuzz::scratchDirectory() / "keyplay";
  fuzz::writeFile(programFile, kProgramPart + std::string(fuzz::textOf(data, size)));
  const player::ProgramFileChoice played(programFile);

  pc::Machine machine;
  pc::HeadlessHost host(machine);
  // Whenever the player waits, the viewer answers: the end prompt's key.
  host.onWait = [&] { machine.keyboard.pushKey(' '); };
  const pc::Attachment attached(machine, host);
  int status = -1;
  try {
    player::runPlayer();
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  } catch (const pc::InputExhausted&) {
    fuzz::fail("the player waits for ever");
  }
  player::closeFilesAtExit();
  fuzz::check(status == 0 || status == player::kShortRead,
              "the player ended with status " + std::to_string(status));
  return 0;
}
