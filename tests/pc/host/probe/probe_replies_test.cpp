#include "pc/host/probe/probe_replies.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::terminal {
namespace {

// What xterm 379 started with -ti vt340 answers: the colour read back and the device
// attributes with sixel; the sizes come where its window operations are allowed.
const std::string kColourReadBack = "\x1bP1$r0;38:2::1:2:3m\x1b\\";
const std::string kCellSize = "\x1b[6;14;8t";
const std::string kTextArea = "\x1b[4;350;640t";
const std::string kSixelAttributes = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
// And started plainly.
const std::string kPlainXtermAttributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
// What kitty 0.26.5 answers: the colour read back, the sizes, the graphics query's answer, and
// device attributes without sixel.
const std::string kKittyGraphicsLoaded = "\x1b_Gi=31;OK\x1b\\";
const std::string kKittyAttributes = "\x1b[?62;c";

struct Replies {
  TerminalFeatures features;
  std::string typed;
  bool answered = false;
};

// Feeds the bytes in chunks of `chunk` (0: all at once), as reads may split them anywhere.
Replies read(const std::string& bytes, std::size_t chunk = 0, int pixelWidth = 0,
             int pixelHeight = 0) {
  ProbeReplies replies;
  Replies result;
  if (chunk == 0) chunk = bytes.size() + 1;
  for (std::size_t at = 0; at < bytes.size(); at += chunk)
    replies.feed(std::string_view(bytes).substr(at, chunk), result.typed);
  result.answered = replies.answered();
  replies.finish(result.typed);
  result.features = replies.features(80, 25, pixelWidth, pixelHeight);
  return result;
}

TEST(ProbeReplies, ReadsTheFeaturesFromTheReplies) {
  struct Case {
    const char* name;
    std::string bytes;
    TerminalFeatures features;
    bool answered;
  };
  const CellSizePx cell{8, 14};
  const std::vector<Case> cases = {
      {"all replies",
       kColourReadBack + kCellSize + kTextArea + kSixelAttributes,
       {true, true, cell},
       true},
      {"plain xterm", kColourReadBack + kPlainXtermAttributes, {true, false, {}}, true},
      {"colour in semicolons, old valid flag",
       "\x1bP0$r38;2;1;2;3m\x1b\\\x1b[?62;22c",
       {true, false, {}},
       true},
      {"colour without the colour space",
       "\x1bP1$r38:2:1:2:3m\x1b\\\x1b[?1;2c",
       {true, false, {}},
       true},
      {"colour mapped to a palette", "\x1bP1$r0;38;5;16m\x1b\\\x1b[?62c", {false, false, {}}, true},
      {"colour read-back refused", "\x1bP0$r\x1b\\\x1b[?62c", {false, false, {}}, true},
      {"another colour given back", "\x1bP1$r38;2;1;2;4m\x1b\\\x1b[?62c", {false, false, {}}, true},
      {"the class 4 is no sixel", "\x1b[?4;6c", {false, false, {}}, true},
      {"text area only: divided by the cells",
       kTextArea + "\x1b[?62;4c",
       {false, true, cell},
       true},
      {"cell size of zeros is unknown", "\x1b[6;0;0t\x1b[?62c", {false, false, {}}, true},
      {"graphics query loaded, before the device attributes",
       kColourReadBack + kCellSize + kKittyGraphicsLoaded + kKittyAttributes,
       {true, false, cell, true},
       true},
      {"graphics query unanswered", kColourReadBack + kKittyAttributes, {true, false, {}}, true},
      {"graphics query failed", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c", {false, false, {}}, true},
      {"another image's answer", "\x1b_Gi=7;OK\x1b\\\x1b[?62c", {false, false, {}}, true},
      {"both kinds of pictures",
       kCellSize + "\x1b_Gi=31,p=0;OK\x1b\\" + kSixelAttributes,
       {false, true, cell, true},
       true},
      {"no device attributes yet", kColourReadBack, {true, false, {}}, false},
      {"no reply", "", {false, false, {}}, false},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {0, 1, 3}) {
      const Replies replies = read(c.bytes, chunk);
      EXPECT_EQ(replies.features, c.features) << c.name << ", chunks of " << chunk;
      EXPECT_EQ(replies.answered, c.answered) << c.name << ", chunks of " << chunk;
      EXPECT_EQ(replies.typed, "") << c.name << ", chunks of " << chunk;
    }
  }
}

TEST(ProbeReplies, CellSizeFromTheKernelBeforeTheTextArea) {
  EXPECT_EQ(read(kTextArea, 0, 800, 500).features.cellSize, (CellSizePx{10, 20}));
  EXPECT_EQ(read(kCellSize + kTextArea, 0, 800, 500).features.cellSize, (CellSizePx{8, 14}));
}

TEST(ProbeReplies, KeysTypedMeanwhileAreKept) {
  const std::string keys = "a\x1b[A\x1bq\r\x1b[1;5D\x1b";
  // Around and between the replies, split anywhere.
  const std::string bytes =
      "a\x1b[A" + kColourReadBack + "\x1bq\r" + kCellSize + "\x1b[1;5D" + kSixelAttributes + "\x1b";
  for (const std::size_t chunk : {0, 1, 2, 5}) {
    const Replies replies = read(bytes, chunk);
    EXPECT_EQ(replies.typed, keys) << "chunks of " << chunk;
    EXPECT_TRUE(replies.features.directColour);
    EXPECT_TRUE(replies.features.sixel);
  }
  // Alt+P, or Esc and an underscore, with no reply after it is given back when the wait ends.
  EXPECT_EQ(read("\x1bP").typed, "\x1bP");
  EXPECT_EQ(read("\x1b_").typed, "\x1b_");
}

}  // namespace
}  // namespace pc::terminal
