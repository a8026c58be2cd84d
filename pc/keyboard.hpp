#pragma once
// The keyboard's type-ahead buffer of PC key codes: an ordinary key is its character code, an
// extended key is 0 followed by its scan code.

#include <cstdint>
#include <deque>

namespace pc {

// Character codes of the PC keys that have one of their own.
inline constexpr std::uint8_t kKeyCtrlC = 3;
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyTab = 9;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyCtrlS = 19;
inline constexpr std::uint8_t kKeyEscape = 27;

class Keyboard {
 public:
  void pushKey(std::uint8_t code) { codes_.push_back(code); }
  void pushExtended(std::uint8_t scanCode) {
    codes_.push_back(0);
    codes_.push_back(scanCode);
  }
  bool empty() const { return codes_.empty(); }
  std::size_t size() const { return codes_.size(); }
  // The next code; the buffer must not be empty.
  std::uint8_t take() {
    const std::uint8_t code = codes_.front();
    codes_.pop_front();
    return code;
  }
  void clear() { codes_.clear(); }

 private:
  std::deque<std::uint8_t> codes_;
};

}  // namespace pc
