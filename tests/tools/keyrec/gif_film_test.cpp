// keyrec gif: the GIF decoded through giflib and its frames composed as a viewer composes them.
// After every frame the picture is the model's at that moment of the playback, the delays add up
// to the playback's time, and the last frame is the page at the end prompt.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/colours.hpp"
#include "tests/player/player_fixture.hpp"
#include "tests/support/run_program.hpp"
#include "tests/tools/keyrec/played_model.hpp"

namespace {

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

struct Frame {
  std::vector<pc::Rgb> pixels;  // the whole picture once this frame is drawn
  int delayCs = 0;
};

struct DecodedGif {
  int width = 0, height = 0;
  std::vector<pc::Rgb> palette;
  std::vector<Frame> frames;
  bool loops = false;
};

DecodedGif decodeGif(const std::filesystem::path& path) {
  int error = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
  DecodedGif decoded;
  if (!gif) {
    ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
    return decoded;
  }
  if (DGifSlurp(gif.get()) != GIF_OK) {
    ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(gif->Error);
    return decoded;
  }
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  if (!gif->SColorMap) {
    ADD_FAILURE() << "no global palette";
    return decoded;
  }
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType colour = gif->SColorMap->Colors[i];
    decoded.palette.push_back({colour.Red, colour.Green, colour.Blue});
  }
  std::vector<pc::Rgb> canvas(static_cast<std::size_t>(decoded.width) * decoded.height);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE) decoded.loops = true;
    }
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif.get(), i, &control), GIF_OK) << "frame " << i;
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "frame " << i;
    EXPECT_EQ(image.ImageDesc.ColorMap, nullptr) << "frame " << i << " has a palette of its own";
    const GifImageDesc& place = image.ImageDesc;
    for (int y = 0; y < place.Height; ++y) {
      for (int x = 0; x < place.Width; ++x) {
        const GifByteType index = image.RasterBits[static_cast<std::size_t>(y) * place.Width + x];
        canvas[static_cast<std::size_t>(place.Top + y) * decoded.width + place.Left + x] =
            decoded.palette.at(index);
      }
    }
    decoded.frames.push_back({canvas, control.DelayTime});
  }
  return decoded;
}

std::vector<pc::Rgb> rgbOf(const pc::IndexedPicture& picture, int scale = 1) {
  std::vector<pc::Rgb> rgb;
  for (int y = 0; y < picture.height * scale; ++y) {
    for (int x = 0; x < picture.width * scale; ++x) {
      rgb.push_back(picture.palette[picture.at(x / scale, y / scale)]);
    }
  }
  return rgb;
}

class GifFilmTest : public player_test::PlayerTest {
 protected:
  DecodedGif makeGif(const std::vector<std::string>& options) {
    const std::filesystem::path gif = directory / "film.gif";
    std::vector<std::string> arguments = {"gif", programFile.string(), gif.string(), "--force"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const test_support::ProgramRun run = test_support::runProgram(KEYREC_PATH, arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    return decodeGif(gif);
  }
};

int totalDelayCs(const DecodedGif& gif) {
  int total = 0;
  for (const Frame& frame : gif.frames) total += frame.delayCs;
  return total;
}

TEST_F(GifFilmTest, EveryFrameIsTheModelsPictureAtItsTime) {
  writeProgramFile(keyrec_test::randomRecording(2026, 300));
  const keyrec_test::ModelPlayback model = keyrec_test::playModel(programFile);
  ASSERT_TRUE(model.reachedPrompt);
  const DecodedGif gif = makeGif({});
  ASSERT_EQ(gif.width, 640);
  ASSERT_EQ(gif.height, 400);
  ASSERT_GT(gif.frames.size(), 300u);
  ASSERT_EQ(gif.palette.size(), 16u);
  for (int colour = 0; colour < 16; ++colour)
    EXPECT_EQ(gif.palette[colour], pc::textColour(colour));
  EXPECT_FALSE(gif.loops);

  // A frame is shown from the sum of the delays before it; its picture must be the model's in
  // the middle of that time (each end may lie up to half a hundredth from the model's moment).
  int startCs = 0;
  for (std::size_t i = 0; i + 1 < gif.frames.size(); ++i) {
    const int delayCs = gif.frames[i].delayCs;
    ASSERT_GE(delayCs, 2) << "frame " << i;
    const std::uint64_t middleMs = static_cast<std::uint64_t>(startCs * 10 + delayCs * 5);
    ASSERT_EQ(gif.frames[i].pixels, rgbOf(model.at(middleMs).pictureAt(middleMs)))
        << "frame " << i << " at " << startCs << " hundredths";
    startCs += delayCs;
  }
  // The page at the end prompt, held: shown when the playback comes to it.
  EXPECT_EQ(gif.frames.back().pixels, rgbOf(model.lastPage()));
  EXPECT_EQ(gif.frames.back().delayCs, 0);
  EXPECT_NEAR(startCs * 10.0, static_cast<double>(model.endPrompt.atMs), 5.0);
}

TEST_F(GifFilmTest, ScaleAndPaceAreTheViewersChoice) {
  // Long enough that even without a wait (pace 0: a click of 1 ms a character) it outlasts the
  // shortest frame several times.
  writeProgramFile(player_test::typed("Fast and large, fast and large, fast and large!", 0x1E) +
                   player_test::Records{{13}, {player_test::kEnd}});
  for (const char pace : {'1', '5', '9', '0'}) {
    const keyrec_test::ModelPlayback model =
        keyrec_test::playModel(programFile, {{static_cast<std::uint8_t>(pace), 0}});
    const DecodedGif gif = makeGif({"--scale", "3", "--pace", std::string(1, pace)});
    ASSERT_EQ(gif.width, 1920);
    ASSERT_EQ(gif.height, 1200);
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.frames.back().pixels, rgbOf(model.lastPage(), 3)) << "pace " << pace;
    EXPECT_NEAR(totalDelayCs(gif) * 10.0, static_cast<double>(model.endPrompt.atMs), 5.0)
        << "pace " << pace;
  }
}

}  // namespace
