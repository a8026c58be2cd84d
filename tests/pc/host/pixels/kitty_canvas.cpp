/*
 * Plays the terminal's part on a stream of output bytes and keeps the state needed to paint the
 * screen later. feed() cuts the bytes into sequences and hands each on in order, since a picture
 * lands wherever the cursor stands at that moment. graphicsCommand() gathers the base64 of a
 * picture over one or more commands, and pictureComplete() then decodes it and records it in
 * images_ and placements_. composed() paints from these two maps on demand and changes nothing.
 * Breaches become test failures on the spot; an ASSERT also leaves the function it stands in, but
 * not its callers.
 */
#include "tests/pc/host/pixels/kitty_canvas.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>

#include "pc/host/pixels/kitty_encoder.hpp"

namespace pc::terminal {
namespace {

// n separators give n + 1 parts, empty ones included: "5;" gives "5" and "". Empty text gives one
// empty part, so callers may read the first part without a check. The parts point into the
// caller's text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

// Gives -1 for empty text, for a number too large, and for text with anything after the digits,
// such as "12x". A missing key reads as empty text, so the callers' checks for a positive value
// catch it too.
long long numberOf(std::string_view text) {
  long long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// Standard base64 with padding; fails the test on anything else.
std::vector<std::uint8_t> decodeBase64(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(text.size() % 4, 0u) << "base64 of a length that is no multiple of 4";
  const std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Counted over the whole text, so that a broken payload gives one failure and not one for each
  // character.
  std::size_t bad = 0;
  for (std::size_t at = 0; at + 4 <= text.size(); at += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text[at + i];
      // Padding counts only in the last two places of the last group; elsewhere "=" falls through
      // and is counted as bad. "TQ==" has digits 19 and 16, so group becomes 0x4D0000 and, with
      // two paddings, only the byte 0x4D is kept.
      if (c == '=' && at + 4 == text.size() && i >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const std::size_t value = digits.find(c);
      bad += value == std::string_view::npos || padding != 0;
      group = (group << 6) | static_cast<std::uint32_t>(value & 0x3F);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  EXPECT_EQ(bad, 0u) << "characters that are no base64 digits, or digits after the padding";
  return bytes;
}

// Returns nothing when the stream does not inflate, which callers take as the sign to stop. With
// the spare byte, a stream one byte too long shows up in length, and a longer one in status.
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& data, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);  // one more: a longer stream must not fit
  uLongf length = static_cast<uLongf>(out.size());
  const int status = uncompress(out.data(), &length, data.data(), static_cast<uLong>(data.size()));
  EXPECT_EQ(status, Z_OK) << "the picture's zlib stream";
  EXPECT_EQ(length, size) << "the picture's pixels";
  out.resize(status == Z_OK ? length : 0);
  return out;
}

// The bytes are widened before the shift, as a byte of 0x80 or more shifted by 24 would not fit a
// signed int. The caller must have four bytes to read.
std::uint32_t bigEndian(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Pixels run row by row from the top. A decoder that gives up leaves them empty, which
// pictureComplete() checks.
struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
};

// A PNG of a 4-bit palette with unfiltered rows, as the writer makes them; fails the test on
// anything else, and on a chunk whose CRC is wrong.
DecodedPicture decodePng(const std::vector<std::uint8_t>& file) {
  DecodedPicture picture;
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < signature.size() ||
      !std::equal(signature.begin(), signature.end(), file.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return picture;
  }
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> compressedRows;
  bool ended = false;
  for (std::size_t at = signature.size(); at < file.size() && !ended;) {
    // A chunk has 12 bytes besides its data: length, type and CRC, four each. This test comes
    // first so that the subtraction of 12 below cannot wrap round.
    if (file.size() - at < 12) {
      ADD_FAILURE() << "a PNG chunk cut short";
      return picture;
    }
    const std::uint32_t length = bigEndian(&file[at]);
    if (file.size() - at - 12 < length) {
      ADD_FAILURE() << "a PNG chunk cut short";
      return picture;
    }
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = &file[at + 8];
    // The CRC covers the type and the data but not the length field, hence the start at at + 4 and
    // the four extra bytes.
    EXPECT_EQ(crc32(0, &file[at + 4], length + 4), bigEndian(data + length)) << "CRC of " << type;
    if (type == "IHDR") {
      EXPECT_EQ(length, 13u);
      picture.width = static_cast<int>(bigEndian(data));
      picture.height = static_cast<int>(bigEndian(data + 4));
      EXPECT_EQ(std::vector<std::uint8_t>(data + 8, data + 13),
                (std::vector<std::uint8_t>{4, 3, 0, 0, 0}))
          << "a PNG of another form than 4-bit palette indices";
    } else if (type == "PLTE") {
      for (std::uint32_t i = 0; i + 2 < length; i += 3) {
        palette.push_back(Rgb{data[i], data[i + 1], data[i + 2]});
      }
    } else if (type == "IDAT") {
      // The rows are one zlib stream that may be cut between chunks at any byte, so the data is
      // joined before it is inflated.
      compressedRows.insert(compressedRows.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
      // Holds only if the end chunk is the last and has no data of its own.
      EXPECT_EQ(at + 12, file.size()) << "bytes after the PNG's end";
    }
    at += 12 + length;
  }
  EXPECT_TRUE(ended) << "a PNG without its end";
  // One filter byte, then two pixels to a byte, with an odd last pixel taking a whole byte: a
  // width of 5 gives 1 + 3 = 4.
  const std::size_t rowBytes = 1 + (static_cast<std::size_t>(picture.width) + 1) / 2;
  const std::vector<std::uint8_t> rows =
      inflated(compressedRows, rowBytes * static_cast<std::size_t>(picture.height));
  if (rows.empty()) return picture;
  int filtered = 0, pastPalette = 0;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = &rows[static_cast<std::size_t>(y) * rowBytes];
    filtered += row[0] != 0;
    for (int x = 0; x < picture.width; ++x) {
      // The left pixel of a pair is in the high four bits. For x = 3 this reads row[2] and takes
      // its low four bits.
      const std::size_t index = (row[1 + x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
      pastPalette += index >= palette.size();
      // An index past the palette still adds a pixel, so the picture keeps its full count and the
      // failure below names the real cause.
      picture.pixels.push_back(index < palette.size() ? palette[index] : Rgb{});
    }
  }
  EXPECT_EQ(filtered, 0) << "filtered rows, which this reader does not read";
  EXPECT_EQ(pastPalette, 0) << "indices past the palette";
  return picture;
}

// The raw form carries no size of its own, so it comes from the command's keys; numberOf() turns a
// missing one into -1, which is refused here.
DecodedPicture decodeRgb(const std::vector<std::uint8_t>& compressed, long long width,
                         long long height) {
  DecodedPicture picture;
  if (width <= 0 || height <= 0) {
    ADD_FAILURE() << "an RGB picture without its size";
    return picture;
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  const std::vector<std::uint8_t> rgb =
      inflated(compressed, static_cast<std::size_t>(width * height * 3));
  for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
    picture.pixels.push_back(Rgb{rgb[at], rgb[at + 1], rgb[at + 2]});
  }
  return picture;
}

}  // namespace

KittyCanvas::KittyCanvas(CellSizePx cell, int columns, int rows)
    : cell_(cell), columns_(columns), rows_(rows) {}

// Cursor, images and placements stay. Placements are held in cells, so they move with the new cell
// size when next composed.
void KittyCanvas::resize(CellSizePx cell, int columns, int rows) {
  cell_ = cell;
  columns_ = columns;
  rows_ = rows;
}

// Each escape sequence must be whole within one call, while a chunked picture may run over several
// calls, as its state is in members.
void KittyCanvas::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.substr(at, 2) == "\x1b_") {
      const std::size_t end = bytes.find("\x1b\\", at);
      ASSERT_NE(end, std::string_view::npos) << "a graphics command without its end";
      graphicsCommand(bytes.substr(at + 2, end - at - 2));
      at = end + 2;
    } else if (bytes.substr(at, 2) == "\x1b[") {
      // The first byte from 0x40 to 0x7E ends the sequence and names it; what comes before is its
      // parameters.
      std::size_t end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      ASSERT_LT(end, bytes.size()) << "a control sequence without its end";
      controlSequence(bytes.substr(at + 2, end - at - 2), bytes[end]);
      at = end + 1;
    } else if (bytes.substr(at, 2) ==
               "\x1b"
               "7") {
      savedColumn_ = cursorColumn_;
      savedRow_ = cursorRow_;
      at += 2;
    } else if (bytes.substr(at, 2) ==
               "\x1b"
               "8") {
      cursorColumn_ = savedColumn_;
      cursorRow_ = savedRow_;
      at += 2;
    } else {
      ++at;  // text and other controls leave the pictures as they are
    }
  }
}

void KittyCanvas::controlSequence(std::string_view parameters, char final) {
  if (final == 'H') {
    const std::vector<std::string_view> values = split(parameters, ';');
    // A missing or empty parameter means 1, so "H" alone goes to the top left and "5H" to row 5,
    // column 1.
    const long long row = values[0].empty() ? 1 : numberOf(values[0]);
    const long long column = values.size() < 2 || values[1].empty() ? 1 : numberOf(values[1]);
    cursorRow_ = static_cast<int>(row);
    cursorColumn_ = static_cast<int>(column);
  } else if (final == 'J' && parameters == "2") {
    placements_.clear();  // clearing the screen clears its pictures
  }
}

void KittyCanvas::graphicsCommand(std::string_view body) {
  if (!body.starts_with('G')) return;  // no graphics command: ignored
  ++commands_;
  const std::size_t semicolon = body.find(';');
  // Without a semicolon the count is still larger than the body, so substr takes all that follows
  // the "G".
  const std::string_view control = body.substr(1, semicolon - 1);
  const std::string_view payload =
      semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
  std::map<char, std::string> keys;
  for (const std::string_view pair : split(control, ',')) {
    ASSERT_TRUE(pair.size() >= 3 && pair[1] == '=') << "a key without a value: " << pair;
    keys[pair[0]] = std::string(pair.substr(2));
  }
  // The start-up probe's query loads nothing and places nothing; it is the one command that
  // wants its answer.
  if (!receiving_ && keys['a'] == "q") return;
  EXPECT_EQ(keys['q'], "2") << "a command that may be answered";
  EXPECT_LE(payload.size(), kKittyChunkBytes) << "a chunk over the limit";

  if (receiving_) {
    // The key 'a' is not looked up while receiving: operator[] would add it and this loop would
    // then reject it. Looking up 'q' may add that key, but it is allowed here.
    for (const auto& [key, value] : keys) {
      EXPECT_TRUE(key == 'm' || key == 'q') << "key " << key << " in a continuation";
    }
    // Looks at the chunk before this one, since only the arrival of a further chunk shows that it
    // was not the last.
    EXPECT_EQ(lastChunkBytes_ % 4, 0u) << "a chunk before the last of a length no multiple of 4";
  } else {
    // Continuations carry no size, format or ids, so the first command's keys are kept until the
    // picture is complete.
    receivingKeys_ = keys;
    receivedBase64_.clear();
  }
  const std::string action = receiving_ ? "T" : keys.count('a') ? keys['a'] : "t";
  if (action == "d") {
    EXPECT_TRUE(payload.empty());
    const std::string what = keys.count('d') ? keys['d'] : "a";
    // Both forms empty the screen; only "A" drops the image data as well.
    if (what == "A" || what == "a") {
      placements_.clear();
      if (what == "A") images_.clear();
    } else if (what == "I") {
      deleteImage(static_cast<std::uint32_t>(numberOf(keys['i'])));
    } else {
      ADD_FAILURE() << "a deletion of " << what;
    }
    return;
  }
  ASSERT_EQ(action, "T") << "an action the writer has no use for";
  receivedBase64_ += payload;
  lastChunkBytes_ = payload.size();
  // No "m" key means that nothing follows, so a picture in a single command completes at once.
  const std::string more = keys.count('m') ? keys['m'] : "0";
  receiving_ = more == "1";
  if (!receiving_) pictureComplete();
}

void KittyCanvas::pictureComplete() {
  std::map<char, std::string>& keys = receivingKeys_;
  ++pictures_;
  EXPECT_EQ(keys['C'], "1") << "a placement that moves the cursor";
  const long long image = numberOf(keys['i']), placement = numberOf(keys['p']);
  const long long columns = numberOf(keys['c']), rows = numberOf(keys['r']);
  ASSERT_GT(image, 0);
  ASSERT_GT(placement, 0);
  const std::vector<std::uint8_t> data = decodeBase64(receivedBase64_);
  DecodedPicture decoded;
  if (keys['f'] == "100") {
    EXPECT_EQ(keys.count('o'), 0u) << "a PNG compressed once more";
    decoded = decodePng(data);
  } else {
    EXPECT_EQ(keys['f'], "24") << "a picture of another format";
    EXPECT_EQ(keys['o'], "z");
    decoded = decodeRgb(data, numberOf(keys['s']), numberOf(keys['v']));
  }
  // A picture that did not decode in full is not stored, and any earlier image of its id stays as
  // it was.
  if (decoded.pixels.size() != static_cast<std::size_t>(decoded.width) * decoded.height ||
      decoded.pixels.empty())
    return;
  // Shown unscaled: the picture is exactly as many pixels as its cells.
  EXPECT_EQ(decoded.width, columns * cell_.width);
  EXPECT_EQ(decoded.height, rows * cell_.height);
  const auto id = static_cast<std::uint32_t>(image);
  deleteImage(id);  // a new picture replaces the image of its id, placements and all
  images_[id] = Image{decoded.width, decoded.height, std::move(decoded.pixels)};
  // The cursor is read when the last chunk is in, not when the first arrived.
  placements_[{id, static_cast<std::uint32_t>(placement)}] = Placement{cursorColumn_, cursorRow_};
}

// Removes the placements with the image, because composed() looks up each placement's image with
// at(), which throws if it is gone.
void KittyCanvas::deleteImage(std::uint32_t image) {
  images_.erase(image);
  std::erase_if(placements_, [image](const auto& entry) { return entry.first.first == image; });
}

KittyCanvas::Composed KittyCanvas::composed() const {
  Composed result;
  RgbRaster& raster = result.pixels;
  raster.width = columns_ * cell_.width;
  raster.height = rows_ * cell_.height;
  raster.pixels.assign(static_cast<std::size_t>(raster.width) * raster.height, kUntouched);
  // Which placement shows at each pixel: its place in placements_ plus 1, or 0 for none.
  std::vector<std::size_t> top(raster.pixels.size(), 0);
  std::size_t number = 0;
  for (const auto& [key, placement] : placements_) {  // by image id, the lowest first
    ++number;
    const Image& image = images_.at(key.first);
    // Cells count from 1: column 3 with cells 10 pixels wide starts at pixel 20.
    const int left = (placement.column - 1) * cell_.width, up = (placement.row - 1) * cell_.height;
    // Cuts the picture at the right edge: on a raster 800 wide, a picture of 30 pixels at 780
    // shows 20. The result is negative for a placement wholly past the edge, hence the max with 0
    // below.
    const int width = std::min(image.width, raster.width - left);
    for (int y = 0; y < image.height && up + y < raster.height; ++y) {
      const std::size_t at = static_cast<std::size_t>(up + y) * raster.width + left;
      // Steps by the image's full width even when less of each row is copied.
      const Rgb* from = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
      std::copy(from, from + std::max(width, 0),
                raster.pixels.begin() + static_cast<std::ptrdiff_t>(at));
      std::fill_n(top.begin() + static_cast<std::ptrdiff_t>(at), std::max(width, 0), number);
    }
  }
  // Slot 0 stands for bare pixels and is left out of the count. If the second of two placements
  // covers the first, top holds no 1, shows is {1, 0, 1} when bare pixels remain, and one
  // placement is hidden. One that lies outside the raster counts as hidden too.
  std::vector<char> shows(placements_.size() + 1, 0);
  for (const std::size_t placement : top) shows[placement] = 1;
  result.hiddenPlacements = static_cast<std::size_t>(std::count(shows.begin() + 1, shows.end(), 0));
  return result;
}

}  // namespace pc::terminal
