/*
 * Turns the machine's damage into bytes for the terminal, through one of three writers picked in
 * the constructor. draw() first brings frame_ up to date, then sends what the active writer
 * returns and passes on the last used row, which the session's hand-back depends on. invalidate()
 * gives the writers the terminal's new size.
 */
#include "pc/host/terminal/terminal_display.hpp"

#include <string>

#include "pc/host/cells/frame_builder.hpp"
#include "pc/host/pixels/kitty_encoder.hpp"
#include "pc/host/pixels/sixel_encoder.hpp"
#include "pc/host/probe/probe_replies.hpp"
#include "pc/screen_picture.hpp"

namespace pc::terminal {
namespace {

// The cell size the kernel knows from the terminal's size in pixels, if it does: what the probe
// finds when the terminal does not answer.
std::optional<CellSizePx> kernelCellSize(const TerminalSize& size) {
  // A fresh ProbeReplies has been fed no replies, so only the kernel's numbers can count.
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
  if (view_.view != View::pixels) return;
  const TerminalSize size = session_.size();
  if (view_.transport == PictureTransport::kitty) {
    kittyWriter_.emplace(view_.cellSize, size.columns, size.rows);
    // Told before the first picture is sent, so a signal that cuts in during one already finds
    // these bytes in the hand-back.
    session_.willSendPictures(kKittyDeleteAll);
  } else {
    sixelWriter_.emplace(view_.cellSize, size.columns, size.rows);
    session_.willSendPictures(kSixelDisplayModeOff);
  }
}

BlinkDrawing TerminalDisplay::blinkDrawing() const {
  return view_.view == View::pixels ? BlinkDrawing::inPicture : BlinkDrawing::byTerminal;
}

void TerminalDisplay::draw(BlinkPhase blink) {
  // frame_ is kept current in the pixel view too, though the pictures come from the machine:
  // lastUsedRow() and finish() need it.
  applyDamage(machine_, machine_.takeDamage(), frame_);
  std::string bytes;
  if (sixelWriter_) {
    bytes = sixelWriter_->update(screenPicture(machine_, blink));
  } else if (kittyWriter_) {
    bytes = kittyWriter_->update(screenPicture(machine_, blink));
  } else {
    bytes = writer_.update(frame_);
  }
  if (bytes.empty()) return;
  session_.write(bytes);
  session_.setLastUsedRow(frame_.lastUsedRow());
}

void TerminalDisplay::invalidate() {
  const TerminalSize size = session_.size();
  writer_.invalidate(size.columns, size.rows);
  // Where the kernel's numbers give no cell size, the one in use stays.
  if (view_.view == View::pixels) view_.cellSize = kernelCellSize(size).value_or(view_.cellSize);
  if (sixelWriter_) sixelWriter_->invalidate(view_.cellSize, size.columns, size.rows);
  if (kittyWriter_) kittyWriter_->invalidate(view_.cellSize, size.columns, size.rows);
}

void TerminalDisplay::finish() {
  if (!kittyWriter_) return;
  applyDamage(machine_, machine_.takeDamage(), frame_);
  session_.write(writer_.update(frame_));
  session_.setLastUsedRow(frame_.lastUsedRow());
}

}  // namespace pc::terminal
