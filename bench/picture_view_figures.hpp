#pragma once
// What the pixel-view benchmarks measure alike, whichever writer sends the pictures (sixel's
// PixelWriter or the kitty graphics protocol's KittyWriter): the opening animation's frames and
// keyplay's typing, as the terminal host pays for them, printed as figures.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.hpp"
#include "pc/host/probe/terminal_features.hpp"
#include "pc/pc.hpp"
#include "pc/screen_picture.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"
#include "renamer/stages.hpp"
#include "system/system_call.hpp"

namespace bench {

using pc::terminal::CellSizePx;

inline constexpr CellSizePx kCellSizes[] = {{8, 14}, {8, 16}, {10, 20}};

inline double msSince(std::int64_t startNs) {
  return static_cast<double>(sys::monotonicNs() - startNs) / static_cast<double>(sys::kNsPerMs);
}

struct Figures {
  std::vector<double> values;
  void add(double value) { values.push_back(value); }
  double median() { return percentile(50); }
  double percentile(int percent) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() * percent / 100];
  }
  std::size_t over(double limit) const {
    return static_cast<std::size_t>(std::count_if(values.begin(), values.end(),
                                                  [limit](double value) { return value > limit; }));
  }
  double max() const {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  }
  double mean() const {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  }
};

inline pc::IndexedPicture titleFramePicture() {
  pc::Machine machine;
  pc::HeadlessHost host(machine);
  pc::Attachment attachment(machine, host);
  renamer::drawTitleFrame();
  return pc::screenPicture(machine);
}

// What each of the opening animation's 16 frames sends after the title frame.
template <typename Writer>
void animation(CellSizePx cell, int terminalRows) {
  pc::Machine machine;
  pc::HeadlessHost host(machine);
  pc::Attachment attachment(machine, host);
  Writer writer(cell, pc::TextScreen::kColumns, terminalRows);
  renamer::drawTitleFrame();
  writer.update(pc::screenPicture(machine));
  Figures bytes, times;
  host.onFrame = [&] {
    const std::int64_t startNs = sys::monotonicNs();
    const std::size_t sent = writer.update(pc::screenPicture(machine)).size();
    times.add(msSince(startNs));
    bytes.add(static_cast<double>(sent));
  };
  renamer::playOpeningAnimation();
  bytes.values.resize(std::min<std::size_t>(bytes.values.size(), 16));
  times.values.resize(bytes.values.size());
  std::printf("  animation, %zu frames: %.0f bytes mean, %.0f max; %.3f ms mean, %.3f ms max\n",
              bytes.values.size(), bytes.mean(), bytes.max(), times.mean(), times.max());
}

// The headless host with a pixel view's writer attached to its delays: every keystroke of the
// player ends in a delay, which presents the picture.
template <typename Writer>
class PresentingHost : public pc::HeadlessHost {
 public:
  PresentingHost(pc::Machine& machine, CellSizePx cell, int terminalRows)
      : HeadlessHost(machine),
        machine_(machine),
        writer_(cell, pc::TextScreen::kColumns, terminalRows) {}
  void delayMs(unsigned milliseconds) override {
    const std::int64_t startNs = sys::monotonicNs();
    const std::size_t sent =
        writer_.update(pc::screenPicture(machine_, pc::blinkPhaseAt(nowMs()))).size();
    if (sent > 0) {
      times.add(msSince(startNs));
      bytes.add(static_cast<double>(sent));
    }
    HeadlessHost::delayMs(milliseconds);
  }
  Figures bytes, times;

 private:
  pc::Machine& machine_;
  Writer writer_;
};

// keyplay's recording played through to its end prompt: what each keystroke's update sends.
template <typename Writer>
void typing(CellSizePx cell, int terminalRows, const std::string& keyplay) {
  pc::Machine machine;
  PresentingHost<Writer> host(machine, cell, terminalRows);
  pc::Attachment attachment(machine, host);
  const player::ProgramFileChoice played(keyplay);
  bool prompted = false;
  host.onWait = [&] {
    prompted = true;
    machine.keyboard.pushKey(' ');
  };
  try {
    player::runPlayer();
  } catch (const pc::ProgramExit&) {
  }
  if (!prompted) throw std::runtime_error("the player did not reach its end prompt");
  // The first update is the whole screen.
  const double first = host.bytes.values.front();
  host.bytes.values.erase(host.bytes.values.begin());
  std::printf(
      "  typing, %zu updates after the first (%.0f bytes): bytes median %.0f, 95th "
      "percentile %.0f, mean %.0f, max %.0f, %zu over 1 KB; %.3f ms mean, %.3f ms max\n",
      host.bytes.values.size(), first, host.bytes.median(), host.bytes.percentile(95),
      host.bytes.mean(), host.bytes.max(), host.bytes.over(1024), host.times.mean(),
      host.times.max());
}

}  // namespace bench
