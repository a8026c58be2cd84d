#include "tools/keyrec/gif_film.hpp"

#include <optional>
#include <utility>

#include "pc/screen_picture.hpp"
#include "tools/keyrec/gif_writer.hpp"
#include "tools/keyrec/playback_screens.hpp"

namespace keyrec {
namespace {

// The hundredth of a second a moment falls in, rounded to the nearest: delays taken as the
// differences of these add up to the time of the last frame, whatever the frames' lengths.
int hundredthsAt(std::uint64_t ms) {
  return static_cast<int>((ms + 5) / 10);
}

// Each frame is held back until the next one says how long it is shown.
class GifWatcher final : public PlaybackWatcher {
 public:
  explicit GifWatcher(int scale) : scale_(scale) {}

  void frame(std::uint64_t atMs, const pc::Machine& machine, pc::BlinkPhase blink) override {
    show(atMs, pc::screenPicture(machine, blink));
  }
  void keyCheck(std::uint64_t, const pc::Machine&) override {}
  void delay(unsigned, bool) override {}
  void toneOn(unsigned) override {}
  std::optional<std::uint8_t> keyWanted(std::uint64_t atMs, const pc::Machine& machine) override {
    // The page at the end prompt, as a terminal keeps it: blinking text shown, no cursor.
    show(atMs, pc::screenPicture(machine, {true, false}));
    if (pending_) {
      writer().addFrame(std::move(pending_->picture), 0);
      pending_.reset();
    }
    return std::nullopt;
  }

  std::vector<std::uint8_t> finish() { return writer().finish(); }

 private:
  struct Pending {
    pc::IndexedPicture picture;
    std::uint64_t startMs = 0;
  };

  void show(std::uint64_t atMs, pc::IndexedPicture picture) {
    if (!pending_) {
      writer_.emplace(picture.width, picture.height, picture.palette, scale_);
      pending_ = Pending{std::move(picture), atMs};
      return;
    }
    if (picture == pending_->picture) return;
    const int delayCs = hundredthsAt(atMs) - hundredthsAt(pending_->startMs);
    if (delayCs < kShortestFrameCs) {
      pending_->picture = std::move(picture);
      return;
    }
    writer().addFrame(std::move(pending_->picture), delayCs);
    pending_ = Pending{std::move(picture), atMs};
  }

  GifWriter& writer() { return *writer_; }

  const int scale_;
  std::optional<GifWriter> writer_;
  std::optional<Pending> pending_;
};

}  // namespace

std::vector<std::uint8_t> gifOfPlayback(const std::filesystem::path& program,
                                        const GifOptions& options) {
  GifWatcher watcher(options.scale);
  watchPlayback(program, watcher, options.paceKey);
  return watcher.finish();
}

}  // namespace keyrec
