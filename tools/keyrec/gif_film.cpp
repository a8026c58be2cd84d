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

// A frame is written once the next two say how long it is shown: one that would be shown for
// less than the shortest frame is left out, and the frame before it lasts until the one after.
// So every frame starts at its own moment, rounded, and the delays add up to the playback's time.
class GifWatcher final : public PlaybackWatcher {
 public:
  explicit GifWatcher(int scale) : scale_(scale) {}

  void frame(std::uint64_t atMs, const pc::Machine& machine, pc::BlinkPhase blink) override {
    show(hundredthsAt(atMs), pc::screenPicture(machine, blink));
  }
  void keyCheck(std::uint64_t, const pc::Machine&) override {}
  void delay(unsigned, bool) override {}
  void toneOn(unsigned) override {}
  std::optional<std::uint8_t> keyWanted(std::uint64_t atMs, const pc::Machine& machine) override {
    // The page at the end prompt, as a terminal keeps it: blinking text shown, no cursor.
    show(hundredthsAt(atMs), pc::screenPicture(machine, {true, false}));
    if (shown_) writer().addFrame(std::move(shown_->picture), pending_->startCs - shown_->startCs);
    writer().addFrame(std::move(pending_->picture), 0);
    return std::nullopt;
  }

  std::vector<std::uint8_t> finish() { return writer().finish(); }

 private:
  struct Held {
    pc::IndexedPicture picture;
    int startCs = 0;
  };

  void show(int atCs, pc::IndexedPicture picture) {
    if (!pending_) {
      writer_.emplace(picture.width, picture.height, picture.palette, scale_);
      pending_ = Held{std::move(picture), atCs};
      return;
    }
    if (picture == pending_->picture) return;
    if (atCs - pending_->startCs < kShortestFrameCs) {
      if (!shown_) {
        pending_->picture =
            std::move(picture);  // the first frame starts the film whatever it shows
      } else if (picture == shown_->picture) {
        pending_ = std::move(shown_);
        shown_.reset();
      } else {
        pending_ = Held{std::move(picture), atCs};
      }
      return;
    }
    if (shown_) writer().addFrame(std::move(shown_->picture), pending_->startCs - shown_->startCs);
    shown_ = std::move(pending_);
    pending_ = Held{std::move(picture), atCs};
  }

  GifWriter& writer() { return *writer_; }

  const int scale_;
  std::optional<GifWriter> writer_;
  std::optional<Held> shown_;    // its start known, its end the pending frame's start
  std::optional<Held> pending_;  // the latest frame
};

}  // namespace

std::vector<std::uint8_t> gifOfPlayback(const std::filesystem::path& program,
                                        const GifOptions& options) {
  GifWatcher watcher(options.scale);
  watchPlayback(program, watcher, options.paceKey);
  return watcher.finish();
}

}  // namespace keyrec
