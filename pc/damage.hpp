#pragma once
// The damage record: what the display's operations changed since the host last took it. Each
// operation of the PC model records its own damage where it happens, so the hosts draw from
// the record and nothing outside the model says that the display changed.
//
//   pc::Damage damage = machine.takeDamage();    // and the record starts afresh
//   if (damage.mode) ...                          // a new screen: draw all of it
//   damage.text.changed(column, row)
//   damage.graphic.pixels                         // one rectangle around every changed pixel
//
// A host that shows the display as it changes listens to the model (DamageListener): it is told
// after each operation that recorded damage, and before a whole screen is wiped (cleared, or
// the video mode set), so that what the screen showed can still be presented.

#include <algorithm>
#include <array>
#include <bitset>

namespace pc {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// The index of a text cell (column 1-80, row 1-25) in a cell set.
constexpr int cellIndex(int column, int row) {
  return (row - 1) * kTextColumns + (column - 1);
}

// Pixels left <= x < right, top <= y < bottom; empty when it holds none.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool empty() const { return left >= right || top >= bottom; }
  bool operator==(const PixelRect&) const = default;
  // The smallest rectangle holding both.
  void include(const PixelRect& other) {
    if (other.empty()) return;
    if (empty()) {
      *this = other;
      return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
  }
};

struct TextDamage {
  using RowCells = std::bitset<kTextColumns>;  // bit column-1
  std::array<RowCells, kTextRows> rows;        // by row-1: the cells whose character or
                                               // attribute changed
  bool cursor = false;                         // the cursor moved

  bool changed(int column, int row) const { return rows[row - 1].test(column - 1); }
  void mark(int column, int row) { rows[row - 1].set(column - 1); }
  bool anyCell() const {
    return std::any_of(rows.begin(), rows.end(), [](const RowCells& cells) { return cells.any(); });
  }
  bool any() const { return anyCell() || cursor; }
};

struct GraphicDamage {
  PixelRect pixels;      // around every pixel that changed, and every text cell painted
  bool palette = false;  // an entry changed: any pixel may show another colour
  bool cursor = false;   // the text cursor moved (the PC does not show it here)
  bool any() const { return !pixels.empty() || palette || cursor; }
};

struct Damage {
  TextDamage text;
  GraphicDamage graphic;
  bool mode = false;         // the video mode was set: the whole current screen is new
  bool font = false;         // the text screen's font changed
  bool cursorShape = false;  // the cursor's scan lines changed
  bool any() const { return text.any() || graphic.any() || mode || font || cursorShape; }
};

// Told by the model as its operations happen (the host that shows the display).
class DamageListener {
 public:
  // After an operation that recorded damage.
  virtual void damaged() = 0;
  // Before an operation wipes a whole screen (fills all of it, or sets the video mode). The
  // listener hears nothing more until the operation ends with damaged(), which it calls
  // whether or not anything changed.
  virtual void aboutToWipe() = 0;

 protected:
  ~DamageListener() = default;
};

// A screen's link to its listener. A copy of a screen is nobody's display: it is not linked.
class ListenerLink {
 public:
  ListenerLink() = default;
  ListenerLink(const ListenerLink&) {}
  ListenerLink& operator=(const ListenerLink&) { return *this; }

  void set(DamageListener* listener) { listener_ = listener; }
  DamageListener* get() const { return listener_; }
  void damaged() const {
    if (listener_ != nullptr) listener_->damaged();
  }
  void aboutToWipe() const {
    if (listener_ != nullptr) listener_->aboutToWipe();
  }

 private:
  DamageListener* listener_ = nullptr;
};

}  // namespace pc
