#pragma once
// Test oracle for output in the kitty graphics protocol: a terminal's cells with the pictures
// placed on them, read back from the bytes as the protocol describes them. It follows the
// cursor (CUP, save and restore), clears the pictures where the screen is cleared (ED 2), and
// acts on the graphics commands: a picture sent and placed at the cursor (a=T; a new picture
// replaces one of the same image id, a placement one of the same image and placement id) and
// deletions (a=d, all or by image id); a query (a=q) changes nothing. It fails the test where the
// output breaks the protocol or the writer's own rules: a chunk over kKittyChunkBytes or, before
// the last, not a multiple of 4; a continuation with other keys than m and q; another command in
// the middle of a chunked picture; bad base64, zlib or PNG; a picture of any other form than RGB
// compressed with zlib or a PNG of 4-bit palette indices with unfiltered rows; a command that is
// not quiet; a placement that moves the cursor or is scaled (its pixels not exactly its cells).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/colours.hpp"
#include "pc/host/probe/terminal_features.hpp"

namespace pc::terminal {

struct RgbRaster {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class KittyCanvas {
 public:
  // What the terminal shows where no picture lies.
  static constexpr Rgb kUntouched{1, 2, 3};

  KittyCanvas(CellSizePx cell, int columns, int rows);
  void feed(std::string_view bytes);
  // The terminal's window changed: the pictures stay on their cells, drawn at their own size.
  void resize(CellSizePx cell, int columns, int rows);

  // The cells with the pictures on them, newer image ids above older ones, and the number of
  // placements no pixel of which shows.
  struct Composed {
    RgbRaster pixels;
    std::size_t hiddenPlacements = 0;
  };
  Composed composed() const;
  RgbRaster pixels() const { return composed().pixels; }
  // The placements on the screen.
  std::size_t placements() const { return placements_.size(); }
  // Counts since the start: pictures received, and the commands they took.
  int pictures() const { return pictures_; }
  int commands() const { return commands_; }

 private:
  struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
  };
  struct Placement {
    int column = 1, row = 1;
  };
  using PlacementKey = std::pair<std::uint32_t, std::uint32_t>;  // image id, placement id

  void controlSequence(std::string_view parameters, char final);
  void graphicsCommand(std::string_view body);
  void pictureComplete();
  void deleteImage(std::uint32_t image);

  CellSizePx cell_;
  int columns_, rows_;
  int cursorColumn_ = 1, cursorRow_ = 1;
  int savedColumn_ = 1, savedRow_ = 1;
  std::map<std::uint32_t, Image> images_;
  std::map<PlacementKey, Placement> placements_;
  // A picture whose chunks are still coming: its first command's keys and its base64 so far.
  bool receiving_ = false;
  std::map<char, std::string> receivingKeys_;
  std::string receivedBase64_;
  std::size_t lastChunkBytes_ = 0;
  int pictures_ = 0;
  int commands_ = 0;
};

}  // namespace pc::terminal
