// A small program on the terminal host, for the host's end-to-end tests.
//   terminal_demo text     coloured text, the codes of each key on row 10; q ends it
//   terminal_demo graphic  a graphic screen with a border, a box and a line; any key ends it
//   terminal_demo break    as text, with Ctrl+C as Ctrl+Break: "break" and status 255
//   terminal_demo frames   16 frames through presentFrame (codes 128 to 143 in the top left
//                          cell), then
//                          "done" on row 10; any key ends it
//   terminal_demo wipes    a line, at once a clear to blue, a line, at once a switch to the
//                          graphic screen with a G in the top left cell; a key sets the text
//                          mode again and ends it on a blank screen
//   terminal_demo blink-end  as text, ending by itself while blinking text and the cursor are
//                          in their hidden phase
// In text mode, i gives the insert cursor, n the normal one, h hides it, b rings the bell,
// a aborts (a crash).

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "pc/host/terminal/terminal_host.hpp"
#include "pc/pc.hpp"
#include "pc/screen_picture.hpp"
#include "tests/e2e/pc/host/demo_text.hpp"

namespace {

using demo::drawText;
using demo::print;

void drawGraphic(pc::Machine& machine) {
  machine.setGraphicMode();
  pc::GraphicScreen& graphic = machine.graphic;
  graphic.fillBox(0, 0, 639, 449, 1);
  graphic.drawBox(0, 0, 639, 449, 14);
  graphic.fillBox(80, 70, 239, 139, 3);
  graphic.drawLine(80, 210, 559, 210, 15);
  const std::string_view title = "Demo";
  for (std::size_t i = 0; i < title.size(); ++i) {
    graphic.paintCharacter(30 + static_cast<int>(i), 3, static_cast<std::uint8_t>(title[i]), 15,
                           pc::builtinFont8x14());
  }
}

// Shows each key's codes after "keys:" on row 10; true when the demo is to end.
bool takeKey(pc::Machine& machine, pc::Host& host, std::string& log) {
  const std::uint8_t code = machine.keyboard.take();
  log += ' ' + std::to_string(code);
  if (code == 0 && !machine.keyboard.empty()) log += ' ' + std::to_string(machine.keyboard.take());
  if (code == 'q') return true;
  if (code == 'i') machine.setCursorShape(pc::CursorShape{7, 5});
  if (code == 'n') machine.setCursorShape(pc::kDefaultCursor);
  if (code == 'h') machine.setCursorShape(pc::CursorShape{0x20, 0});
  if (code == 'b') host.bell();
  if (code == 'a') std::abort();
  machine.text.blank(10, 6, 80, 0x07);
  print(machine.text, 6, 10, log.substr(log.size() > 70 ? log.size() - 70 : 0), 0x07);
  return false;
}

int run(pc::Machine& machine, pc::Host& host, std::string_view mode) {
  if (mode == "frames") {
    for (int frame = 0; frame < 16; ++frame) {
      machine.text.put(1, 1, {static_cast<std::uint8_t>(128 + frame), 0x07});
      host.presentFrame();
    }
    print(machine.text, 1, 10, "done", 0x07);
    while (machine.keyboard.empty()) host.pollInput(pc::kUntilInput);
    return 0;
  }
  if (mode == "wipes") {
    demo::drawBeforeClear(machine);
    demo::clearAndDrawBeforeSwitch(machine);
    machine.setGraphicMode();
    machine.graphic.paintCharacter(1, 1, 'G', 15, pc::builtinFont8x14());
    while (machine.keyboard.empty()) host.pollInput(pc::kUntilInput);
    machine.setTextMode();
    return 0;
  }
  if (mode == "graphic") {
    drawGraphic(machine);
    while (machine.keyboard.empty()) host.pollInput(pc::kUntilInput);
    return 0;
  }
  drawText(machine);
  if (mode == "blink-end") {
    host.delayMs(300);  // a picture or two first
    while (pc::blinkPhaseAt(host.nowMs()) != pc::BlinkPhase{false, false}) host.delayMs(5);
    return 0;
  }
  std::string log;
  for (;;) {
    if (host.takeBreak()) {
      print(machine.text, 1, 11, "break", 0x07);
      return 255;
    }
    if (!machine.keyboard.empty()) {
      if (takeKey(machine, host, log)) return 0;
    } else {
      host.pollInput(pc::kUntilInput);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "text";
  if (!pc::checkTerminal()) return 1;
  pc::Machine machine;
  const std::unique_ptr<pc::Host> host =
      pc::makeTerminalHost(machine, mode == "break" ? pc::CtrlC::asBreak : pc::CtrlC::asKey);
  pc::Attachment attached(machine, *host);
  return run(machine, *host, mode);
}
