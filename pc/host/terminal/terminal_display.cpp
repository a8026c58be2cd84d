#include "pc/host/terminal/terminal_display.hpp"

#include <string>

#include "pc/host/cells/frame_builder.hpp"
#include "pc/host/probe/probe_replies.hpp"
#include "pc/screen_picture.hpp"

namespace pc::terminal {
namespace {

// The cell size the kernel knows from the terminal's size in pixels, if it does: what the probe
// finds when the terminal does not answer.
std::optional<CellSizePx> kernelCellSize(const TerminalSize& size) {
  return ProbeReplies()
      .features(size.columns, size.rows, size.pixelWidth, size.pixelHeight)
      .cellSize;
}

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalSession& session, Machine& machine,
                                 const TerminalProfile& profile, ViewChoice view)
    : session_(session),
      machine_(machine),
      view_(view),
      writer_(profile.colourDepth, session.size().columns, session.size().rows, profile.characters),
      frame_(buildFrame(machine)) {
  if (view_.view == View::pixels) {
    pixelWriter_.emplace(view_.cellSize, session_.size().columns, session_.size().rows);
    session_.willSendPictures();
  }
}

BlinkDrawing TerminalDisplay::blinkDrawing() const {
  return pixelWriter_ ? BlinkDrawing::inPicture : BlinkDrawing::byTerminal;
}

void TerminalDisplay::draw(BlinkPhase blink) {
  applyDamage(machine_, machine_.takeDamage(), frame_);
  const std::string bytes =
      pixelWriter_ ? pixelWriter_->update(screenPicture(machine_, blink)) : writer_.update(frame_);
  if (bytes.empty()) return;
  session_.write(bytes);
  session_.setLastUsedRow(frame_.lastUsedRow());
}

void TerminalDisplay::invalidate() {
  const TerminalSize size = session_.size();
  writer_.invalidate(size.columns, size.rows);
  if (pixelWriter_) {
    view_.cellSize = kernelCellSize(size).value_or(view_.cellSize);
    pixelWriter_->invalidate(view_.cellSize, size.columns, size.rows);
  }
}

}  // namespace pc::terminal
