#pragma once
// Turns the bytes a terminal sends for keys into the PC's key codes: an ordinary key is its
// character code (code page 437), an extended key is 0 and then its scan code. Pure: the caller
// passes the time, so that a lone Esc can be told from the start of a sequence.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host/cells/seven_bit.hpp"
#include "pc/host/input/ctrl_c.hpp"

namespace pc::terminal {

struct PcKey {
  enum class Kind { character, extended, ctrlBreak };
  Kind kind = Kind::character;
  std::uint8_t code = 0;  // the character code, or the scan code of an extended key

  static PcKey character(std::uint8_t code) { return {Kind::character, code}; }
  static PcKey extended(std::uint8_t scanCode) { return {Kind::extended, scanCode}; }
  static PcKey ctrlBreak() { return {Kind::ctrlBreak, 0}; }
  bool operator==(const PcKey&) const = default;
};

class KeyDecoder {
 public:
  // An Esc with nothing after it for this long is the Esc key.
  static constexpr std::uint64_t kEscapeTimeoutMs = 50;

  // With CharacterSet::ascii7 the terminal sends no UTF-8: a byte above 127 is one character,
  // taken as Latin-1.
  explicit KeyDecoder(CtrlC ctrlC, CharacterSet characters = CharacterSet::utf8)
      : ctrlC_(ctrlC), characters_(characters) {}

  // Takes bytes that arrived at nowMs; appends the keys they complete. What is left of an
  // unfinished sequence waits for more bytes or for expire().
  void feed(std::string_view bytes, std::uint64_t nowMs, std::vector<PcKey>& keys);
  // Once the time-out has passed, settles what still waits: an Esc becomes the Esc key, the
  // rest of an unfinished sequence ordinary keys, an unfinished UTF-8 character nothing.
  void expire(std::uint64_t nowMs, std::vector<PcKey>& keys);
  // When expire() has something to settle, if anything waits.
  std::optional<std::uint64_t> expiryMs() const;

 private:
  // Decodes one key from the front of pending_; false when the bytes there are unfinished.
  // With `force`, unfinished bytes are settled as expire() does.
  bool decodeOne(bool force, std::vector<PcKey>& keys);
  void decodeControlOrAscii(std::uint8_t byte, std::vector<PcKey>& keys);

  CtrlC ctrlC_;
  CharacterSet characters_;
  std::string pending_;
  std::uint64_t pendingSinceMs_ = 0;
};

}  // namespace pc::terminal
