#include "pc/host/pixels/kitty_encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <vector>

#include "pc/attribute.hpp"

namespace pc::terminal {
namespace {

// Fast enough for a whole screen in every frame, and nearly as small as the best zlib makes.
constexpr int kCompressionLevel = 6;

std::vector<std::uint8_t> rgbPixels(const IndexedPicture& picture) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (const std::uint8_t index : picture.pixels) {
    const Rgb& colour = picture.palette[paletteIndexOf(index)];
    rgb.push_back(colour.red);
    rgb.push_back(colour.green);
    rgb.push_back(colour.blue);
  }
  return rgb;
}

std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                kCompressionLevel) != Z_OK)
    throw std::bad_alloc();  // with a buffer of compressBound's size, only memory can run out
  out.resize(size);
  return out;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[at]) << 16;
    if (count > 1) group |= static_cast<std::uint32_t>(bytes[at + 1]) << 8;
    if (count > 2) group |= bytes[at + 2];
    for (std::size_t digit = 0; digit < 4; ++digit) {
      out += digit <= count ? kDigits[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace

std::string encodeKittyPicture(const IndexedPicture& picture, const KittyPlacement& placement) {
  const std::string payload = base64(compressed(rgbPixels(picture)));
  std::string out = "\x1b[" + std::to_string(placement.row) + ';' +
                    std::to_string(placement.column) + 'H';
  out += "\x1b_Ga=T,f=24,o=z,s=" + std::to_string(picture.width) +
         ",v=" + std::to_string(picture.height) + ",i=" + std::to_string(placement.imageId) +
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
