#pragma once
// The display on the terminal in the view chosen at start: cells, through the frame writer, or
// pixels, through the sixel or the kitty writer. Draws from the model's damage record.

#include <optional>

#include "pc/host/cells/frame_writer.hpp"
#include "pc/host/cells/terminal_frame.hpp"
#include "pc/host/frame_pacer.hpp"
#include "pc/host/pixels/kitty_writer.hpp"
#include "pc/host/pixels/pixel_writer.hpp"
#include "pc/host/probe/profile_choice.hpp"
#include "pc/host/probe/view_choice.hpp"
#include "pc/host/terminal/terminal_session.hpp"
#include "pc/machine.hpp"

namespace pc::terminal {

class TerminalDisplay {
 public:
  TerminalDisplay(TerminalSession& session, Machine& machine, const TerminalProfile& profile,
                  ViewChoice view);

  // The pixel view draws the text screen's cursor and blinking text into its pictures; the cell
  // view leaves blinking to the terminal.
  BlinkDrawing blinkDrawing() const;
  // Sends what changed since the last call, taking the machine's damage record.
  void draw(BlinkPhase blink);
  // The terminal lost what it showed (a resize, a resume): the next draw sends everything, in
  // the cell size the kernel knows now.
  void invalidate();
  // The program ends. The hand-back deletes the kitty transport's pictures, so its last frame
  // is drawn in cells beneath them first: the screen the program leaves stays on the terminal.
  void finish();

 private:
  TerminalSession& session_;
  Machine& machine_;
  ViewChoice view_;
  FrameWriter writer_;
  std::optional<PixelWriter> sixelWriter_;  // in the pixel view, one of the two
  std::optional<KittyWriter> kittyWriter_;
  TerminalFrame frame_;  // what the terminal is to show, kept up to date
};

}  // namespace pc::terminal
