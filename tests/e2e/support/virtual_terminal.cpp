/*
 * Bytes of program output go through libvterm's parser, and the resulting screen is read back in
 * rows and columns counted from 1. While feed runs, libvterm calls back into the object, which
 * notes cursor properties, use of the alternate screen, lines pushed to the scroll-back and
 * replies to queries. Getters read either those noted fields or libvterm's current state. A
 * separate search replays output in pieces on a terminal of its own, to catch text that was later
 * drawn over.
 */
#include "tests/e2e/support/virtual_terminal.hpp"

#include <vterm.h>

#include <utility>

#include "pc/host/cells/utf8.hpp"

namespace e2e {

// The callback table lives beside the handles because libvterm keeps a pointer to it, not a copy.
// Freeing the VTerm frees its screen too, so the screen needs no call of its own.
struct VirtualTerminal::Handles {
  VTerm* vterm = nullptr;
  VTermScreen* screen = nullptr;
  VTermScreenCallbacks callbacks{};
  ~Handles() {
    if (vterm != nullptr) vterm_free(vterm);
  }
};

namespace {

void onOutput(const char* bytes, size_t length, void* replies) {
  static_cast<std::string*>(replies)->append(bytes, length);
}

// The conversion writes into its argument, so the colour is taken by value; an indexed colour is
// looked up in the palette before its rgb fields are read.
pc::Rgb toRgb(VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return pc::Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

}  // namespace

std::string utf8(char32_t character) {
  std::string out;
  pc::terminal::appendUtf8(out, character);
  return out;
}

VirtualTerminal::VirtualTerminal(int columns, int rows)
    : handles_(std::make_unique<Handles>()), columns_(columns), rows_(rows) {
  handles_->vterm = vterm_new(rows, columns);
  vterm_set_utf8(handles_->vterm, 1);
  // libvterm holds the address of replies_, and below that of this object, so the terminal must
  // not move in memory.
  vterm_output_set_callback(handles_->vterm, onOutput, &replies_);
  handles_->screen = vterm_obtain_screen(handles_->vterm);
  handles_->callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
    return onTermProp(prop, value, self);
  };
  handles_->callbacks.sb_pushline = [](int columns, const VTermScreenCell* cells, void* self) {
    return onPushLine(columns, cells, self);
  };
  vterm_screen_set_callbacks(handles_->screen, &handles_->callbacks, this);
  // Without this libvterm ignores a program's request for the alternate screen, and the callback
  // would not hear of it.
  vterm_screen_enable_altscreen(handles_->screen, 1);
  // The reset comes after the callbacks are set, so the starting cursor properties are reported
  // through onTermProp as well.
  vterm_screen_reset(handles_->screen, 1);
}

VirtualTerminal::~VirtualTerminal() = default;

int VirtualTerminal::onTermProp(int prop, void* value, void* self) {
  auto& terminal = *static_cast<VirtualTerminal*>(self);
  const VTermValue& given = *static_cast<VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      terminal.cursorVisible_ = given.boolean;
      break;
    case VTERM_PROP_CURSORBLINK:
      terminal.cursorBlinks_ = given.boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      terminal.cursorShape_ =
          given.number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorShape::underline
          : given.number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                            : CursorShape::block;
      break;
    case VTERM_PROP_ALTSCREEN:
      // Only entering is noted: the flag stays true after the program returns to the main screen.
      if (given.boolean) terminal.alternateScreenUsed_ = true;
      break;
    default:
      break;
  }
  // A nonzero result tells libvterm that the property was accepted.
  return 1;
}

int VirtualTerminal::onPushLine(int, const void*, void* self) {
  ++static_cast<VirtualTerminal*>(self)->linesScrolledOff_;
  return 1;
}

void VirtualTerminal::feed(std::string_view bytes) {
  vterm_input_write(handles_->vterm, bytes.data(), bytes.size());
}

void VirtualTerminal::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(handles_->vterm, rows, columns);
}

void VirtualTerminal::wipe() {
  // The cursor ends at row 1, column 1, not where the program left it.
  feed("\x1b[H\x1b[2J");
}

ScreenCell VirtualTerminal::cell(int row, int column) const {
  VTermScreenCell raw{};
  // libvterm counts from 0, so cell(26, 1) asks for row 25, column 0. A position off the screen
  // leaves raw zeroed, which reads as a space.
  vterm_screen_get_cell(handles_->screen, VTermPos{row - 1, column - 1}, &raw);
  ScreenCell cell;
  // A cell nothing was written to holds 0. Combining characters after the first code point are
  // dropped.
  cell.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  cell.defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&raw.fg);
  cell.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&raw.bg);
  cell.foreground = toRgb(handles_->screen, raw.fg);
  cell.background = toRgb(handles_->screen, raw.bg);
  cell.blink = raw.attrs.blink != 0;
  return cell;
}

std::string VirtualTerminal::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += utf8(cell(row, column).character);
  return text;
}

std::string VirtualTerminal::screenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += rowText(row) + "\n";
  return text;
}

int VirtualTerminal::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(handles_->vterm), &position);
  return position.row + 1;
}

int VirtualTerminal::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(handles_->vterm), &position);
  return position.col + 1;
}

std::string VirtualTerminal::takeReplies() {
  // The stored replies are emptied as they are handed over, so none is passed on twice.
  return std::exchange(replies_, {});
}

std::vector<bool> everShown(std::string_view output, const std::vector<std::string>& texts,
                            int columns, int rows) {
  std::vector<bool> shown(texts.size(), false);
  VirtualTerminal terminal(columns, rows);
  // Each piece ends before an escape sequence, so every drawn stretch is looked at whole.
  std::size_t start = 0;
  while (start < output.size()) {
    // The search starts one past start, since a piece may itself begin with an escape; finding
    // that one would give an empty piece and an endless loop. "ab\x1b[Hcd" is fed as "ab", then
    // "\x1b[Hcd".
    std::size_t end = output.find('\x1b', start + 1);
    if (end == std::string_view::npos) end = output.size();
    terminal.feed(output.substr(start, end - start));
    start = end;
    for (int row = 1; row <= rows; ++row) {
      const std::string text = terminal.rowText(row);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        // An entry once set stays set, whatever is drawn later. A text broken across two rows is
        // not found.
        if (text.find(texts[i]) != std::string::npos) shown[i] = true;
      }
    }
  }
  return shown;
}

}  // namespace e2e
