#pragma once
// The display on the terminal in the view chosen at start: cells, through the frame writer, or
// pixels, through the pixel writer. Draws from the model's damage record.

#include <optional>

#include "pc/host/cells/frame_writer.hpp"
#include "pc/host/cells/terminal_frame.hpp"
#include "pc/host/frame_pacer.hpp"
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

 private:
  TerminalSession& session_;
  Machine& machine_;
  ViewChoice view_;
  FrameWriter writer_;
  std::optional<PixelWriter> pixelWriter_;  // in the pixel view
  TerminalFrame frame_;                     // what the terminal is to show, kept up to date
};

}  // namespace pc::terminal
