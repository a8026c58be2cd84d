#include "pc/host/input/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "pc/cp437.hpp"
#include "pc/host/input/control_bytes.hpp"
#include "pc/keyboard.hpp"
#include "pc/scan_codes.hpp"

namespace pc::terminal {
namespace {

// The PC's scan codes of the extended keys, one row per key: alone, with Shift, with Ctrl,
// with Alt.
struct ScanCodes {
  std::uint8_t normal, shift, ctrl, alt;
};

enum class Key { up, down, right, left, home, end, pageUp, pageDown, insert, del, f1 };

// F1 to F10, whose codes follow one another in each column.
constexpr ScanCodes functionKeyCodes(int number) {
  const int offset = number - 1;
  return {static_cast<std::uint8_t>(kScanF1 + offset),
          static_cast<std::uint8_t>(kScanShiftF1 + offset),
          static_cast<std::uint8_t>(kScanCtrlF1 + offset),
          static_cast<std::uint8_t>(kScanAltF1 + offset)};
}

constexpr std::array<ScanCodes, 22> kExtendedKeys = {{
    {kScanUp, kScanUp, kScanCtrlUp, kScanAltUp},
    {kScanDown, kScanDown, kScanCtrlDown, kScanAltDown},
    {kScanRight, kScanRight, kScanCtrlRight, kScanAltRight},
    {kScanLeft, kScanLeft, kScanCtrlLeft, kScanAltLeft},
    {kScanHome, kScanHome, kScanCtrlHome, kScanAltHome},
    {kScanEnd, kScanEnd, kScanCtrlEnd, kScanAltEnd},
    {kScanPgUp, kScanPgUp, kScanCtrlPgUp, kScanAltPgUp},
    {kScanPgDn, kScanPgDn, kScanCtrlPgDn, kScanAltPgDn},
    {kScanIns, kScanIns, kScanCtrlIns, kScanAltIns},
    {kScanDel, kScanDel, kScanCtrlDel, kScanAltDel},
    functionKeyCodes(1),
    functionKeyCodes(2),
    functionKeyCodes(3),
    functionKeyCodes(4),
    functionKeyCodes(5),
    functionKeyCodes(6),
    functionKeyCodes(7),
    functionKeyCodes(8),
    functionKeyCodes(9),
    functionKeyCodes(10),
    {kScanF11, kScanShiftF11, kScanCtrlF11, kScanAltF11},
    {kScanF12, kScanShiftF12, kScanCtrlF12, kScanAltF12},
}};

std::size_t indexOf(Key key) {
  return static_cast<std::size_t>(key);
}
std::optional<std::size_t> functionKey(int number) {
  if (number < 1 || number > 12) return std::nullopt;
  return indexOf(Key::f1) + static_cast<std::size_t>(number - 1);
}

// Modifier bits as xterm reports them: the parameter is 1 + Shift 1 + Alt 2 + Ctrl 4.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

PcKey extendedKey(std::size_t row, int modifiers) {
  const ScanCodes& codes = kExtendedKeys[row];
  std::uint8_t code = codes.normal;
  if (modifiers & kCtrl) {
    code = codes.ctrl;
  } else if (modifiers & kAlt) {
    code = codes.alt;
  } else if (modifiers & kShift) {
    code = codes.shift;
  }
  return PcKey::extended(code);
}

// Alt with an ordinary key: the scan code of that key, by the PC's keyboard layout.
std::optional<std::uint8_t> altScanCode(char key) {
  static constexpr std::string_view kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                               "\\zxcvbnm,./"};
  static constexpr std::uint8_t kFirstCodes[] = {kScanAlt1, kScanAltQ, kScanAltA,
                                                 kScanAltBackslash};
  if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
  for (std::size_t row = 0; row < 4; ++row) {
    const std::size_t at = kRows[row].find(key);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kFirstCodes[row] + at);
  }
  switch (key) {
    case '\x7f':
    case '\b':
      return kScanAltBackspace;
    case '\r':
      return kScanAltEnter;
    case '\t':
      return kScanAltTab;
    default:
      return std::nullopt;
  }
}

struct Parameters {
  std::array<int, 4> values{};
  std::size_t count = 0;
  int at(std::size_t index, int fallback) const {
    return index < count && values[index] != 0 ? values[index] : fallback;
  }
};

Parameters parseParameters(std::string_view text) {
  Parameters parameters;
  while (parameters.count < parameters.values.size()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    int value = 0;
    std::from_chars(text.data(), text.data() + end, value);
    parameters.values[parameters.count++] = value;
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
  return parameters;
}

std::optional<std::size_t> letterKey(char final) {
  switch (final) {
    case 'A':
      return indexOf(Key::up);
    case 'B':
      return indexOf(Key::down);
    case 'C':
      return indexOf(Key::right);
    case 'D':
      return indexOf(Key::left);
    case 'H':
      return indexOf(Key::home);
    case 'F':
      return indexOf(Key::end);
    case 'P':
      return functionKey(1);
    case 'Q':
      return functionKey(2);
    case 'R':
      return functionKey(3);
    case 'S':
      return functionKey(4);
    default:
      return std::nullopt;
  }
}

// The keys sent as CSI number ~ (and as rxvt's CSI number ^ / $ / @).
std::optional<std::size_t> numberedKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return indexOf(Key::home);
    case 2:
      return indexOf(Key::insert);
    case 3:
      return indexOf(Key::del);
    case 4:
    case 8:
      return indexOf(Key::end);
    case 5:
      return indexOf(Key::pageUp);
    case 6:
      return indexOf(Key::pageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 11);
    case 23:
    case 24:
      return functionKey(number - 12);
    default:
      return std::nullopt;
  }
}

void csiKey(std::string_view parameterText, char final, std::vector<PcKey>& keys) {
  const Parameters parameters = parseParameters(parameterText);
  const int modifiers = parameters.at(1, 1) - 1;
  if (final == 'Z') {
    keys.push_back(PcKey::extended(kScanShiftTab));
  } else if (final == '~' || final == '^' || final == '$' || final == '@') {
    const int rxvtModifiers = final == '^'   ? kCtrl
                              : final == '$' ? kShift
                              : final == '@' ? kCtrl | kShift
                                             : modifiers;
    if (const auto row = numberedKey(parameters.at(0, 0))) {
      keys.push_back(extendedKey(*row, rxvtModifiers));
    }
  } else if (const auto row = letterKey(final)) {
    keys.push_back(extendedKey(*row, modifiers));
  }
  // Anything else (a report the program never asked for) is no key.
}

void ss3Key(std::string_view parameterText, char final, std::vector<PcKey>& keys) {
  const int modifiers = parseParameters(parameterText).at(0, 1) - 1;
  if (const auto row = letterKey(final)) {
    keys.push_back(extendedKey(*row, modifiers));
  } else if (final == 'M') {
    keys.push_back(PcKey::character('\r'));  // keypad Enter
  } else if (final >= 'p' && final <= 'y') {
    keys.push_back(PcKey::character(static_cast<std::uint8_t>('0' + (final - 'p'))));
  } else if (final >= 'j' && final <= 'o') {
    static constexpr std::string_view kKeypad = "*+,-./";
    keys.push_back(PcKey::character(static_cast<std::uint8_t>(kKeypad[final - 'j'])));
  }
}

// The decoders of a key at the front of the bytes waiting: each returns how many bytes the key
// took, or 0 when the bytes are unfinished, which never happens with `force` (the time-out has
// passed: unfinished bytes are settled as they stand).

// Esc and what follows it.
std::size_t decodeEscape(std::string_view pending, bool force, std::vector<PcKey>& keys) {
  const auto loneEsc = [&]() -> std::size_t {
    keys.push_back(PcKey::character(kKeyEscape));
    return 1;
  };
  if (pending.size() < 2) return force ? loneEsc() : 0;
  const char introducer = pending[1];

  if (introducer == '[' || introducer == 'O') {
    std::size_t at = 2;
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (introducer == '[' && at < pending.size() && pending[at] == '[') {
      if (at + 1 >= pending.size()) return force ? loneEsc() : 0;
      const char letter = pending[at + 1];
      if (letter >= 'A' && letter <= 'E') {
        keys.push_back(extendedKey(*functionKey(letter - 'A' + 1), 0));
      }
      return at + 2;
    }
    // An X10 mouse report, ESC [ M and three bytes of button and position, is no key; its
    // bytes must not become characters.
    if (introducer == '[' && at < pending.size() && pending[at] == 'M') {
      constexpr std::size_t kMouseReportBytes = 6;
      if (pending.size() < kMouseReportBytes && !force) return 0;
      return std::min(pending.size(), kMouseReportBytes);
    }
    while (at < pending.size() && isParameterByte(pending[at])) ++at;
    const std::size_t parametersEnd = at;
    // rxvt ends Shift+key with '$', which would otherwise be an intermediate byte.
    const bool rxvtShift = introducer == '[' && at < pending.size() && pending[at] == '$';
    while (!rxvtShift && at < pending.size() && isIntermediateByte(pending[at])) ++at;
    if (at >= pending.size()) return force ? loneEsc() : 0;
    const char final = pending[at];
    // A broken sequence: dropped up to the byte that broke it.
    if (!rxvtShift && !isFinalByte(final)) return at;
    const std::string_view parameters = pending.substr(2, parametersEnd - 2);
    if (introducer == '[') {
      csiKey(parameters, final, keys);
    } else {
      ss3Key(parameters, final, keys);
    }
    return at + 1;
  }

  // A control string is a terminal's late reply, no key: ESC P, parameters, ..., ESC \ (a
  // colour read back), or ESC _ G ... ESC \ (a graphics protocol's answer); Alt+P alone has
  // nothing of a reply after it. What follows the introducer decides, so a read that ends there
  // waits for the rest as an unfinished sequence does.
  const bool stringIntroducer = introducer == 'P' || introducer == '_';
  if (stringIntroducer && pending.size() == 2 && !force) return 0;
  const char afterIntroducer = pending.size() > 2 ? pending[2] : '\0';
  const bool replyStart = (introducer == 'P' && (isParameterByte(afterIntroducer) ||
                                                 isIntermediateByte(afterIntroducer))) ||
                          (introducer == '_' && afterIntroducer == 'G');
  if (replyStart) {
    // Only the first kLongestReply bytes can hold a reply's end, however the bytes were read.
    const std::size_t end = pending.find(kStringTerminator, 2);
    if (end != std::string_view::npos && end + kStringTerminator.size() <= kLongestReply) {
      return end + kStringTerminator.size();
    }
    // A reply cut short is dropped whole once the time-out has passed.
    if (end == std::string_view::npos && pending.size() <= kLongestReply) {
      return force ? pending.size() : 0;
    }
    // Longer than any reply: keys after all.
  }

  // Esc then a key: Alt with that key, where the PC has an Alt code for it.
  if (introducer != kEsc) {
    if (const auto scanCode = altScanCode(introducer)) {
      keys.push_back(PcKey::extended(*scanCode));
      return 2;
    }
  }
  return loneEsc();
}

// A UTF-8 character; one cut short, or a byte that starts none, is dropped.
std::size_t decodeUtf8(std::string_view pending, bool force, std::vector<PcKey>& keys) {
  const auto lead = static_cast<std::uint8_t>(pending[0]);
  std::size_t length = 0;
  char32_t character = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
  } else {
    return 1;
  }
  for (std::size_t at = 1; at < length; ++at) {
    if (at >= pending.size()) return force ? 1 : 0;
    const auto next = static_cast<std::uint8_t>(pending[at]);
    if ((next & 0xC0) != 0x80) return at;
    character = (character << 6) | (next & 0x3F);
  }
  if (const auto code = unicodeToCp437(character)) keys.push_back(PcKey::character(*code));
  return length;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::uint64_t nowMs, std::vector<PcKey>& keys) {
  const bool waited = !pending_.empty();
  pending_ += bytes;
  const std::size_t before = pending_.size();
  while (!pending_.empty() && decodeOne(false, keys)) {
  }
  // The time-out counts from the arrival of the first byte still waiting.
  if (!pending_.empty() && (!waited || pending_.size() != before)) pendingSinceMs_ = nowMs;
}

void KeyDecoder::expire(std::uint64_t nowMs, std::vector<PcKey>& keys) {
  if (pending_.empty() || nowMs < pendingSinceMs_ + kEscapeTimeoutMs) return;
  while (!pending_.empty()) decodeOne(true, keys);
}

std::optional<std::uint64_t> KeyDecoder::expiryMs() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSinceMs_ + kEscapeTimeoutMs;
}

bool KeyDecoder::decodeOne(bool force, std::vector<PcKey>& keys) {
  const auto byte = static_cast<std::uint8_t>(pending_[0]);
  if (byte == kEsc || (byte >= 0x80 && characters_ == CharacterSet::utf8)) {
    const std::size_t used =
        byte == kEsc ? decodeEscape(pending_, force, keys) : decodeUtf8(pending_, force, keys);
    pending_.erase(0, used);
    return used != 0;
  }
  pending_.erase(0, 1);
  if (byte >= 0x80) {
    if (const auto code = unicodeToCp437(byte)) keys.push_back(PcKey::character(*code));
    return true;
  }
  decodeControlOrAscii(byte, keys);
  return true;
}

void KeyDecoder::decodeControlOrAscii(std::uint8_t byte, std::vector<PcKey>& keys) {
  switch (byte) {
    case 0x00:
      keys.push_back(PcKey::extended(kScanCtrl2));  // Ctrl+@
      return;
    case 0x03:
      keys.push_back(ctrlC_ == CtrlC::asBreak ? PcKey::ctrlBreak() : PcKey::character(kKeyCtrlC));
      return;
    case 0x7F:
    case 0x08:
      keys.push_back(
          PcKey::character(kKeyBackspace));  // Backspace, whichever byte the terminal sends
      return;
    default:
      keys.push_back(PcKey::character(byte));
  }
}

}  // namespace pc::terminal
