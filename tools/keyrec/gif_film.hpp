#pragma once
// The playback of a player's recording as an animated GIF: every frame the pixel view would
// show, the model's picture of the text screen in the font in force with the cursor and the
// blinks, at the recorded pace; the last frame the page at the end prompt, held.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace keyrec {

struct GifOptions {
  int scale = 1;                        // each PC pixel a square of scale x scale
  std::optional<std::uint8_t> paceKey;  // a digit key typed before the playback starts
};

// Frames shorter than this are never shown whole: browsers draw a delay of 0 or 1 hundredth
// as 10, so such a frame gives way to the next one, which takes its place in time.
inline constexpr int kShortestFrameCs = 2;

// Throws RecordingError when the program file holds no recording the player plays to its end.
std::vector<std::uint8_t> gifOfPlayback(const std::filesystem::path& program,
                                        const GifOptions& options);

}  // namespace keyrec
