// kitty_view_bench [KEYPLAY]: the pixel view's costs through the kitty graphics protocol, as
// the terminal host pays them.
//
// - a full frame: the title frame's first update (the screen cleared, one picture of it all);
// - the opening animation: what each of its 16 frames sends after the title frame;
// - typing: keyplay's shipped recording played on the headless host, what each keystroke's
//   picture update sends and how long it takes to make.
// Cell sizes 8x14, 8x16 and 10x20.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.hpp"
#include "pc/host/pixels/kitty_writer.hpp"
#include "pc/pc.hpp"
#include "pc/screen_picture.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"
#include "renamer/stages.hpp"
#include "system/system_call.hpp"

namespace {

using pc::terminal::CellSizePx;
using pc::terminal::KittyWriter;

constexpr CellSizePx kCellSizes[] = {{8, 14}, {8, 16}, {10, 20}};
constexpr int kColumns = pc::TextScreen::kColumns, kRows = pc::TextScreen::kRows + 1;

double msSince(std::int64_t startNs) {
  return static_cast<double>(sys::monotonicNs() - startNs) / static_cast<double>(sys::kNsPerMs);
}

struct Figures {
  std::vector<double> values;
  void add(double value) { values.push_back(value); }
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

void fullFrame(CellSizePx cell) {
  pc::Machine machine;
  pc::HeadlessHost host(machine);
  pc::Attachment attachment(machine, host);
  renamer::drawTitleFrame();
  const pc::IndexedPicture picture = pc::screenPicture(machine);
  Figures times;
  std::size_t bytes = 0;
  for (int run = 0; run < 50; ++run) {
    KittyWriter writer(cell, kColumns, kRows);
    const std::int64_t startNs = sys::monotonicNs();
    bytes = writer.update(picture).size();
    times.add(msSince(startNs));
  }
  std::printf("  full frame (title frame): %.3f ms median, %.3f ms max, %zu bytes\n",
              times.percentile(50), times.max(), bytes);
}

void animation(CellSizePx cell) {
  pc::Machine machine;
  pc::HeadlessHost host(machine);
  pc::Attachment attachment(machine, host);
  KittyWriter writer(cell, kColumns, kRows);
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

// The headless host with the kitty writer attached to its delays: every keystroke of the player
// ends in a delay, which presents the picture.
class PresentingHost : public pc::HeadlessHost {
 public:
  PresentingHost(pc::Machine& machine, CellSizePx cell)
      : HeadlessHost(machine), machine_(machine), writer_(cell, kColumns, kRows) {}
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
  KittyWriter writer_;
};

void typing(CellSizePx cell, const std::string& keyplay) {
  pc::Machine machine;
  PresentingHost host(machine, cell);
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
      host.bytes.values.size(), first, host.bytes.percentile(50), host.bytes.percentile(95),
      host.bytes.mean(), host.bytes.max(), host.bytes.over(1024), host.times.mean(),
      host.times.max());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    for (const CellSizePx cell : kCellSizes) {
      std::printf("cells of %dx%d pixels:\n", cell.width, cell.height);
      fullFrame(cell);
      animation(cell);
      if (argc > 1) typing(cell, argv[1]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kitty_view_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
