#pragma once
// The keyboard's type-ahead buffer of PC key codes: an ordinary key is its character code, an
// extended key is 0 followed by its scan code.

#include <cstdint>
#include <deque>

namespace pc {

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
