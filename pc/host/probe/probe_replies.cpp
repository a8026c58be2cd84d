#include "pc/host/probe/probe_replies.hpp"

#include <charconv>
#include <vector>

#include "pc/host/input/control_bytes.hpp"

namespace pc::terminal {
namespace {

// The probe's direct colour: a terminal that maps colours to a palette cannot hand back these.
constexpr std::string_view kProbeRed = "1", kProbeGreen = "2", kProbeBlue = "3";

// The image id of the probe's graphics query (i=31 in kProbeQuery), which its answer names.
constexpr std::string_view kGraphicsQueryId = "31";

// The parameters of a reply, split at ';' and ':' (an empty one stays as an empty string).
std::vector<std::string_view> splitParameters(std::string_view text) {
  std::vector<std::string_view> parameters;
  for (;;) {
    const std::size_t end = text.find_first_of(";:");
    parameters.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parameters;
    text.remove_prefix(end + 1);
  }
}

int numberOf(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// The attributes read back hold the probe's colour as 38;2;R;G;B, 38:2:R:G:B or 38:2::R:G:B.
bool holdsProbeColour(std::string_view attributes) {
  const std::vector<std::string_view> parameters = splitParameters(attributes);
  for (std::size_t at = 0; at + 4 < parameters.size(); ++at) {
    if (parameters[at] != "38" || parameters[at + 1] != "2") continue;
    std::size_t red = at + 2;
    if (parameters[red].empty()) ++red;  // the colour space identifier, left out
    if (red + 2 < parameters.size() && parameters[red] == kProbeRed &&
        parameters[red + 1] == kProbeGreen && parameters[red + 2] == kProbeBlue)
      return true;
  }
  return false;
}

// The graphics query's answer, G, keys and a message: the picture would load ("OK").
bool graphicsLoaded(std::string_view body) {
  if (!body.starts_with('G')) return false;
  const std::size_t message = body.find(';');
  if (message == std::string_view::npos || body.substr(message + 1) != "OK") return false;
  std::string_view keys = body.substr(1, message - 1);
  for (;;) {
    const std::size_t end = keys.find(',');
    const std::string_view key = keys.substr(0, end);
    if (key.starts_with("i=") && key.substr(2) == kGraphicsQueryId) return true;
    if (end == std::string_view::npos) return false;
    keys.remove_prefix(end + 1);
  }
}

}  // namespace

const std::string_view kProbeQuery =
    "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"
    "\x1b[16t\x1b[14t"
    "\x1b"
    "7\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b"
    "8\x1b[J"
    "\x1b[c";

void ProbeReplies::feed(std::string_view bytes, std::string& typed) {
  pending_ += bytes;
  std::size_t at = 0;
  while (at < pending_.size()) {
    if (pending_[at] != kEsc) {
      typed += pending_[at++];
      continue;
    }
    pending_.erase(0, at);
    at = 0;
    const Match match = matchReply();
    if (match == Match::unfinished) return;
    if (match == Match::notReply) typed.append(pending_, 0, length_);
    at = length_;
  }
  pending_.clear();
}

void ProbeReplies::finish(std::string& typed) {
  typed += pending_;
  pending_.clear();
}

ProbeReplies::Match ProbeReplies::matchReply() {
  if (pending_.size() < 2) return Match::unfinished;
  if (pending_[1] == 'P' || pending_[1] == '_') return matchControlString();
  if (pending_[1] == '[') return matchControlSequence();
  length_ = 1;  // an Esc that starts no reply: a key, left to the key decoder
  return Match::notReply;
}

// ESC P ... ESC \ : the colour read back, "1$r" and the attributes in force, ending in 'm'.
// ESC _ ... ESC \ : the graphics query's answer, "OK" or an error.
ProbeReplies::Match ProbeReplies::matchControlString() {
  const std::size_t end = pending_.find(kStringTerminator, 2);
  if (end == std::string::npos) {
    if (pending_.size() <= kLongestReply) return Match::unfinished;
    length_ = 1;
    return Match::notReply;
  }
  length_ = end + 2;
  const std::string_view body = std::string_view(pending_).substr(2, end - 2);
  if (pending_[1] == '_') {
    if (graphicsLoaded(body)) kittyGraphics_ = true;
    return Match::reply;
  }
  const std::size_t marker = body.find("$r");
  if (marker != std::string_view::npos && body.ends_with('m')) {
    const std::string_view attributes = body.substr(marker + 2, body.size() - marker - 3);
    if (holdsProbeColour(attributes)) directColour_ = true;
  }
  return Match::reply;
}

// ESC [ ? ... c (device attributes), ESC [ 6;h;w t (cell size), ESC [ 4;h;w t (text area);
// any other sequence is a key.
ProbeReplies::Match ProbeReplies::matchControlSequence() {
  std::size_t at = 2;
  while (at < pending_.size() && isParameterByte(pending_[at])) ++at;
  const std::size_t parametersEnd = at;
  while (at < pending_.size() && isIntermediateByte(pending_[at])) ++at;
  if (at >= pending_.size()) return Match::unfinished;
  length_ = at + 1;
  const char final = pending_[at];
  if (!isFinalByte(final) || parametersEnd != at) return Match::notReply;
  const std::string_view parameterText = std::string_view(pending_).substr(2, parametersEnd - 2);

  if (final == 'c' && parameterText.starts_with('?')) {
    const std::vector<std::string_view> attributes = splitParameters(parameterText.substr(1));
    // The first is the terminal's class; sixel graphics is attribute 4 among the rest.
    for (std::size_t i = 1; i < attributes.size(); ++i) {
      if (numberOf(attributes[i]) == 4) sixel_ = true;
    }
    answered_ = true;
    return Match::reply;
  }
  if (final == 't') {
    const std::vector<std::string_view> values = splitParameters(parameterText);
    if (values.size() == 3) {
      const int kind = numberOf(values[0]);
      const CellSizePx size{numberOf(values[2]), numberOf(values[1])};
      const bool known = size.width > 0 && size.height > 0;
      if (kind == 6) {
        if (known) cellSize_ = size;
        return Match::reply;
      }
      if (kind == 4) {
        if (known) textAreaPx_ = size;
        return Match::reply;
      }
    }
  }
  return Match::notReply;
}

TerminalFeatures ProbeReplies::features(int columns, int rows, int pixelWidth,
                                        int pixelHeight) const {
  TerminalFeatures features;
  features.directColour = directColour_;
  features.sixel = sixel_;
  features.kittyGraphics = kittyGraphics_;
  if (cellSize_) {
    features.cellSize = cellSize_;
  } else if (columns > 0 && rows > 0 && pixelWidth > 0 && pixelHeight > 0) {
    features.cellSize = CellSizePx{pixelWidth / columns, pixelHeight / rows};
  } else if (columns > 0 && rows > 0 && textAreaPx_) {
    features.cellSize = CellSizePx{textAreaPx_->width / columns, textAreaPx_->height / rows};
  }
  if (features.cellSize && (features.cellSize->width <= 0 || features.cellSize->height <= 0))
    features.cellSize.reset();
  return features;
}

}  // namespace pc::terminal
