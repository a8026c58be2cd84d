/*
 * Changes the machine's display state and reports it to the damage listener. Mode switches run
 * through wipe, which folds their steps into one notice, while the font and cursor setters report
 * directly. takeDamage joins the two screens' records with the machine's own flags and clears
 * them.
 */
#include "pc/machine.hpp"

namespace pc {

template <typename Steps>
void Machine::wipe(Steps steps) {
  DamageListener* const listener = listener_.get();
  // Comes before the steps, while the old picture is still in place.
  if (listener != nullptr) listener->aboutToWipe();
  // One wipe for the listener: the steps' own notes are not passed on.
  setDamageListener(nullptr);
  steps();
  setDamageListener(listener);
  if (listener != nullptr) listener->damaged();
}

void Machine::setTextMode() {
  wipe([this] {
    text.fill(0x07);
    text.setCursor(1, 1);
    text.currentAttribute = 0x07;
    setTextFont(builtinFont8x16());
    setCursorShape(kDefaultCursor);
    mode_ = VideoMode::text;
    // Set even if nothing else differed, so repeating a mode switch still leaves damage.
    modeSet_ = true;
  });
}

void Machine::setGraphicMode() {
  wipe([this] {
    graphic.reset();
    mode_ = VideoMode::graphic;
    modeSet_ = true;
  });
}

void Machine::setTextFont(const Font& font) {
  // The font already in force leaves no damage and sends no notice.
  if (font == textFont_) return;
  textFont_ = font;
  fontChanged_ = true;
  listener_.damaged();
}

void Machine::setCursorShape(CursorShape shape) {
  if (shape == cursorShape_) return;
  cursorShape_ = shape;
  cursorShapeChanged_ = true;
  listener_.damaged();
}

Damage Machine::damage() const {
  return Damage{text.damage(), graphic.damage(), modeSet_, fontChanged_, cursorShapeChanged_};
}

Damage Machine::takeDamage() {
  const Damage taken{text.takeDamage(), graphic.takeDamage(), modeSet_, fontChanged_,
                     cursorShapeChanged_};
  modeSet_ = fontChanged_ = cursorShapeChanged_ = false;
  return taken;
}

void Machine::setDamageListener(DamageListener* listener) {
  listener_.set(listener);
  text.setListener(listener);
  graphic.setListener(listener);
}

}  // namespace pc
