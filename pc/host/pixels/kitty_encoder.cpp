#include "pc/host/pixels/kitty_encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <vector>

#include "pc/attribute.hpp"
#include "pc/host/base64.hpp"

namespace pc::terminal {
namespace {

// Fast enough for a whole screen in every frame, and nearly as small as the best zlib makes.
constexpr int kCompressionLevel = 6;
// PNG's own chunks (about 120 bytes) weigh most in a small picture, where the RGB form may be
// smaller; only there is it tried, so a big picture costs one compression.
constexpr std::size_t kRgbTriedBelowBytes = 1024;

using Bytes = std::vector<std::uint8_t>;

Bytes compressed(const Bytes& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                kCompressionLevel) != Z_OK)
    throw std::bad_alloc();  // with a buffer of compressBound's size, only memory can run out
  out.resize(size);
  return out;
}

Bytes compressedRgb(const IndexedPicture& picture) {
  Bytes rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (const std::uint8_t index : picture.pixels) {
    const Rgb& colour = picture.palette[paletteIndexOf(index)];
    rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
  }
  return compressed(rgb);
}

void appendBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  appendBigEndian(out, static_cast<std::uint32_t>(
                           crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

// The picture as a PNG of its own palette: 4-bit indices, two pixels a byte, rows unfiltered.
Bytes png(const IndexedPicture& picture) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  appendBigEndian(header, static_cast<std::uint32_t>(picture.width));
  appendBigEndian(header, static_cast<std::uint32_t>(picture.height));
  // Bit depth 4, colour type 3 (palette), deflate, adaptive filters, no interlace.
  header.insert(header.end(), {4, 3, 0, 0, 0});
  appendChunk(out, "IHDR", header);
  Bytes palette;
  for (const Rgb& colour : picture.palette) {
    palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  }
  appendChunk(out, "PLTE", palette);
  Bytes rows;
  rows.reserve(static_cast<std::size_t>(picture.height) * (picture.width / 2 + 2));
  for (int y = 0; y < picture.height; ++y) {
    rows.push_back(0);  // filter: none
    for (int x = 0; x < picture.width; x += 2) {
      const int right = x + 1 < picture.width ? paletteIndexOf(picture.at(x + 1, y)) : 0;
      rows.push_back(static_cast<std::uint8_t>(paletteIndexOf(picture.at(x, y)) << 4 | right));
    }
  }
  appendChunk(out, "IDAT", compressed(rows));
  appendChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::string encodeKittyPicture(const IndexedPicture& picture, const KittyPlacement& placement) {
  Bytes data = png(picture);
  std::string format = "f=100";
  if (data.size() < kRgbTriedBelowBytes) {
    Bytes rgb = compressedRgb(picture);
    if (rgb.size() < data.size()) {
      data = std::move(rgb);
      format =
          "f=24,o=z,s=" + std::to_string(picture.width) + ",v=" + std::to_string(picture.height);
    }
  }
  const std::string payload = base64(data);
  std::string out =
      "\x1b[" + std::to_string(placement.row) + ';' + std::to_string(placement.column) + 'H';
  out += "\x1b_Ga=T," + format + ",i=" + std::to_string(placement.imageId) +
         ",p=1,c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows) +
         ",C=1,q=2";
  // Only the first chunk carries the keys; the rest say whether more follow.
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kKittyChunkBytes) {
    if (at > 0) out += "\x1b_Gq=2";
    out += at + kKittyChunkBytes < payload.size() ? ",m=1;" : ",m=0;";
    out.append(payload, at, kKittyChunkBytes);
    out += "\x1b\\";
  }
  return out;
}

std::string kittyDeleteImage(std::uint32_t imageId) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(imageId) + ",q=2\x1b\\";
}

}  // namespace pc::terminal
