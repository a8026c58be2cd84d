// The terminal's key decoder: however the bytes are split into reads that arrive at the same
// moment, the same keys come out, and nothing is left waiting once the time-out has passed.
// The first two bytes of the input choose the split points and the Ctrl+C mode; the rest are
// the terminal's bytes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "pc/host/input/key_decoder.hpp"

namespace {

using pc::terminal::KeyDecoder;
using pc::terminal::PcKey;

constexpr std::uint64_t kArrivalMs = 1000;

// Feeds the bytes in pieces whose ends are given by `splitAfter` (a bit per byte of the input),
// then lets the time-out pass.
std::vector<PcKey> decode(pc::CtrlC ctrlC, std::string_view bytes,
                          const std::vector<bool>& splitAfter) {
  KeyDecoder decoder(ctrlC);
  std::vector<PcKey> keys;
  std::size_t start = 0;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (splitAfter[index] || index + 1 == bytes.size()) {
      decoder.feed(bytes.substr(start, index + 1 - start), kArrivalMs, keys);
      start = index + 1;
    }
  }
  const std::uint64_t later = kArrivalMs + KeyDecoder::kEscapeTimeoutMs + 1;
  decoder.expire(later, keys);
  fuzz::check(!decoder.expiryMs().has_value(), "bytes still wait after the time-out");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t seed = data[0];
  const pc::CtrlC ctrlC = (data[1] & 1) != 0 ? pc::CtrlC::asBreak : pc::CtrlC::asKey;
  const std::string_view bytes = fuzz::textOf(data + 2, size - 2);

  const std::vector<bool> whole(bytes.size(), false);
  const std::vector<bool> everyByte(bytes.size(), true);
  std::vector<bool> chosen(bytes.size());
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    state = state * 1103515245u + 12345u;
    chosen[index] = ((state >> 16) & 3) == 0;
  }

  const std::vector<PcKey> expected = decode(ctrlC, bytes, whole);
  fuzz::check(decode(ctrlC, bytes, everyByte) == expected, "byte by byte gives other keys");
  fuzz::check(decode(ctrlC, bytes, chosen) == expected, "split reads give other keys");
  return 0;
}
