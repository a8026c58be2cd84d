#pragma once
// The start-up probe's questions and the reading of the terminal's answers. Pure: the host
// writes kProbeQuery, feeds what comes back, and gets the features and the bytes the user typed
// meanwhile, which are keys and go on to the key decoder.

#include <optional>
#include <string>
#include <string_view>

#include "pc/host/probe/terminal_features.hpp"

namespace pc::terminal {

// Sets a direct colour and asks it back (DECRQSS for SGR), resets the attributes, asks the cell
// size and the text area in pixels, asks whether a 1x1 picture of the kitty graphics protocol
// would load (an application program command, which a terminal without the protocol ignores or,
// knowing no such commands, prints: the cursor is saved before it and restored after, and what
// was printed erased), and last the primary device attributes: every terminal answers those,
// and answers in order, so their reply means no other reply is still coming.
extern const std::string_view kProbeQuery;

class ProbeReplies {
 public:
  // Takes bytes read from the terminal; appends to `typed` those that belong to no reply. A
  // possible reply still unfinished waits for more bytes or for finish().
  void feed(std::string_view bytes, std::string& typed);
  // The wait is over: whatever still waits was typed.
  void finish(std::string& typed);
  // True once the device attributes have come: the terminal has answered everything.
  bool answered() const { return answered_; }

  // What the replies said. The cell size comes from the cell-size reply, else from the
  // terminal's own pixel size (0 when the kernel does not know it), else from the text area's
  // size in pixels divided by the size in cells.
  TerminalFeatures features(int columns, int rows, int pixelWidth, int pixelHeight) const;

 private:
  enum class Match { reply, notReply, unfinished };
  Match matchReply();
  Match matchControlString();
  Match matchControlSequence();

  std::string pending_;
  std::size_t length_ = 0;  // of the reply or key sequence matched at the front of pending_
  bool answered_ = false;
  bool directColour_ = false;
  bool sixel_ = false;
  bool kittyGraphics_ = false;
  std::optional<CellSizePx> cellSize_;
  std::optional<CellSizePx> textAreaPx_;
};

}  // namespace pc::terminal
