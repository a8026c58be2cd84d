#include "tools/keyrec/recorder.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/attribute.hpp"
#include "pc/keyboard.hpp"
#include "pc/pc.hpp"
#include "pc/scan_codes.hpp"
#include "player/display_control.hpp"
#include "player/keystroke_interpreter.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/keyboard.hpp"
#include "player/player_state.hpp"
#include "player/recording.hpp"
#include "tools/keyrec/colour_names.hpp"

namespace keyrec {
namespace {

using pc::kKeyCtrlC, pc::kKeyCtrlS, pc::kKeyEscape, pc::kKeyTab;

constexpr int kForegrounds = 16;
constexpr int kBackgrounds = 8;

constexpr std::string_view kHelpLine =
    "F2 F3 colour  F4 F5 background  F6 blink  F10/Ctrl+S save  Ctrl+C abandon";
constexpr std::string_view kAbandonQuestion =
    "Abandon this recording? Y abandons it, any other key goes back to typing.";
// The overlay used where the host has no status row: white on blue over the bottom rows.
constexpr std::uint8_t kOverlayAttribute = 0x1F;

enum class Action {
  none,
  record,  // the key itself becomes a record
  help,
  foregroundDown,
  foregroundUp,
  backgroundDown,
  backgroundUp,
  blink,
  save,
  abandon,
};

struct KeyMeaning {
  Action action = Action::none;
  std::uint8_t recordedScanCode = 0;  // for an extended key that is recorded
};

KeyMeaning meaningOfCharacter(std::uint8_t code) {
  switch (code) {
    case player::kBackspace:
    case player::kLineEnd:
      return {Action::record};
    case kKeyCtrlS:
      return {Action::save};
    case kKeyCtrlC:
      return {Action::abandon};
    case kKeyTab:
    case kKeyEscape:
      return {};
    default:
      // Other control characters are no text; 127 is a glyph of the screen's own.
      return {code < ' ' ? Action::none : Action::record};
  }
}

KeyMeaning meaningOfExtendedKey(std::uint8_t scanCode) {
  switch (scanCode) {
    case pc::kScanLeft:
    case pc::kScanRight:
    case pc::kScanUp:
    case pc::kScanDown:
    case pc::kScanHome:
    case pc::kScanEnd:
    case pc::kScanIns:
    case pc::kScanDel:
    case pc::kScanCtrlHome:
    case pc::kScanCtrlEnd:
    case pc::kScanCtrlPgUp:
    case pc::kScanCtrlPgDn:
    case pc::kScanAltY:
    case pc::kScanAltI:
      return {Action::record, scanCode};
    // The player knows only the Ctrl forms; many terminals send no Ctrl+PgUp at all.
    case pc::kScanPgUp:
      return {Action::record, pc::kScanCtrlPgUp};
    case pc::kScanPgDn:
      return {Action::record, pc::kScanCtrlPgDn};
    case pc::kScanF1:
      return {Action::help};
    case pc::kScanF2:
      return {Action::foregroundDown};
    case pc::kScanF3:
      return {Action::foregroundUp};
    case pc::kScanF4:
      return {Action::backgroundDown};
    case pc::kScanF5:
      return {Action::backgroundUp};
    case pc::kScanF6:
      return {Action::blink};
    case pc::kScanF10:
      return {Action::save};
    default:
      return {};
  }
}

class Recorder {
 public:
  explicit Recorder(const RecorderSettings& settings) : settings_(settings) {}

  Recording run() {
    player::startScreen();
    player::installStoredFont();
    statusRow_ = pc::host().showStatusLine(statusText());
    for (;;) {
      if (!player::keyAvailable()) keepPartial();
      if (const std::optional<RecordingEnd> end = takeKey()) {
        if (*end != RecordingEnd::abandoned) records_.push_back({kEndCode, attribute_});
        if (statusRow_) pc::host().showStatusLine("");
        return {records_, *end};
      }
    }
  }

 private:
  // A key as the keyboard gives it: a character code, or an extended key's scan code.
  struct TypedKey {
    std::uint8_t code = 0;
    bool extended = false;
    std::uint8_t scanCode = 0;
  };

  static TypedKey readTypedKey() {
    TypedKey key;
    key.code = player::readKey();
    key.extended = key.code == kExtendedKeyCode;
    if (key.extended) key.scanCode = player::readKey();
    return key;
  }

  // One key from the keyboard; the end of the recording when the key ends it.
  std::optional<RecordingEnd> takeKey() { return actOn(readTypedKey()); }

  std::optional<RecordingEnd> actOn(const TypedKey& key) {
    const bool extended = key.extended;
    const std::uint8_t code = key.code;
    const KeyMeaning meaning =
        extended ? meaningOfExtendedKey(key.scanCode) : meaningOfCharacter(code);
    switch (meaning.action) {
      case Action::none:
        break;
      case Action::record:
        if (!roomFor(extended ? 2 : 1)) return RecordingEnd::limitReached;
        if (extended) {
          recordExtendedKey(meaning.recordedScanCode);
        } else {
          recordKey(code);
        }
        break;
      case Action::help:
        return showHelp();
      case Action::foregroundDown:
        stepForeground(kForegrounds - 1);
        break;
      case Action::foregroundUp:
        stepForeground(1);
        break;
      case Action::backgroundDown:
        stepBackground(kBackgrounds - 1);
        break;
      case Action::backgroundUp:
        stepBackground(1);
        break;
      case Action::blink:
        setAttribute(static_cast<std::uint8_t>(attribute_ ^ pc::kBlinkBit));
        break;
      case Action::save:
        return RecordingEnd::saved;
      case Action::abandon:
        if (ask(std::string(kAbandonQuestion)) == 'y') return RecordingEnd::abandoned;
        break;
    }
    return std::nullopt;
  }

  // Room for that many more records and the end record after them.
  bool roomFor(std::size_t records) const {
    return (records_.size() + records + 1) * kRecordBytes <= settings_.maxRecordingBytes;
  }

  void recordKey(std::uint8_t code) {
    records_.push_back({code, attribute_});
    player::takeRecordColours(attribute_);
    player::actOnKey(code);
    changed_ = true;
  }

  void recordExtendedKey(std::uint8_t scanCode) {
    records_.push_back({kExtendedKeyCode, attribute_});
    records_.push_back({scanCode, attribute_});
    player::actOnExtendedKey(scanCode);
    changed_ = true;
    if (scanCode == pc::kScanIns) updateStatus();
  }

  void stepForeground(int step) {
    setAttribute(pc::makeAttribute((pc::foregroundOf(attribute_) + step) % kForegrounds,
                                   pc::backgroundOf(attribute_), pc::blinks(attribute_)));
  }

  void stepBackground(int step) {
    setAttribute(pc::makeAttribute(pc::foregroundOf(attribute_),
                                   (pc::backgroundOf(attribute_) + step) % kBackgrounds,
                                   pc::blinks(attribute_)));
  }

  void setAttribute(std::uint8_t attribute) {
    attribute_ = attribute;
    updateStatus();
  }

  std::string statusText() const {
    return "F1 keys   typing in " + describeAttribute(attribute_) +
           (player::insertMode ? "   insert" : "");
  }

  void updateStatus() {
    helpShown_ = false;
    if (statusRow_) pc::host().showStatusLine(statusText());
  }

  // On the status row F1 switches between the help and the status. Without one the help stands
  // over the screen until the next key, which closes it and then does what it always does (F1
  // only closes it), so nothing typed is lost to the help.
  std::optional<RecordingEnd> showHelp() {
    if (statusRow_) {
      helpShown_ = !helpShown_;
      pc::host().showStatusLine(helpShown_ ? std::string(kHelpLine) : statusText());
      return std::nullopt;
    }
    TypedKey closing;
    {
      const Overlay overlay("Typing in " + describeAttribute(attribute_) +
                            ". A key closes this and acts as usual.");
      closing = readTypedKey();
    }
    if (closing.extended && closing.scanCode == pc::kScanF1) return std::nullopt;
    return actOn(closing);
  }

  // Shows the question and waits for a key, which is never recorded: its character code in
  // lower case, or 0 for an extended key.
  std::uint8_t ask(const std::string& question) {
    if (statusRow_) pc::host().showStatusLine(question);
    std::optional<Overlay> overlay;
    if (!statusRow_) overlay.emplace(question);
    std::uint8_t answer = player::readKey();
    if (answer == kExtendedKeyCode) player::readKey();
    if (answer >= 'A' && answer <= 'Z') answer = static_cast<std::uint8_t>(answer - 'A' + 'a');
    if (statusRow_) updateStatus();
    return answer;
  }

  // Two lines over the bottom rows, with the cursor hidden; the screen and the cursor come back
  // as they were when it goes.
  class Overlay {
   public:
    explicit Overlay(const std::string& firstLine)
        : screen_(pc::machine().text), cursor_(pc::machine().cursorShape()) {
      draw(pc::TextScreen::kRows - 1, firstLine);
      draw(pc::TextScreen::kRows, std::string(kHelpLine));
      pc::machine().setCursorShape(
          pc::CursorShape{player::kHiddenCursorStart, player::kHiddenCursorEnd});
    }
    ~Overlay() {
      pc::TextScreen& text = pc::machine().text;
      for (int row = pc::TextScreen::kRows - 1; row <= pc::TextScreen::kRows; ++row) {
        for (int column = 1; column <= pc::TextScreen::kColumns; ++column) {
          text.put(column, row, screen_.at(column, row));
        }
      }
      pc::machine().setCursorShape(cursor_);
    }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

   private:
    static void draw(int row, const std::string& line) {
      pc::TextScreen& text = pc::machine().text;
      text.blank(row, 1, pc::TextScreen::kColumns, kOverlayAttribute);
      for (std::size_t i = 0; i < line.size() && i + 2 <= pc::TextScreen::kColumns; ++i) {
        text.put(static_cast<int>(i) + 2, row,
                 pc::Cell{static_cast<std::uint8_t>(line[i]), kOverlayAttribute});
      }
    }

    pc::TextScreen screen_;
    pc::CursorShape cursor_;
  };

  void keepPartial() {
    if (!changed_ || !settings_.keepPartial) return;
    settings_.keepPartial(records_);
    changed_ = false;
  }

  const RecorderSettings& settings_;
  std::vector<Record> records_;
  std::uint8_t attribute_ = kDefaultAttribute;
  bool statusRow_ = false;
  bool helpShown_ = false;
  bool changed_ = false;
};

}  // namespace

Recording recordTyping(const RecorderSettings& settings) {
  return Recorder(settings).run();
}

}  // namespace keyrec
