/*
 * Plays a recording once to collect screens, then packs them as the JSON film that the web page
 * draws. A watcher stores a whole screen at each key check along with the waits and tones between
 * checks, and the fonts are numbered in the order they are first seen. After the playback ends,
 * neighbouring screens are compared and only their differences are written, each set opening with
 * a flags byte that says which fields follow. The sets carry no lengths or separators, so a reader
 * must consume the fields in exactly the order they are appended here.
 */
#include "tools/keyrec/page_film.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "pc/attribute.hpp"
#include "pc/colours.hpp"
#include "pc/host/base64.hpp"
#include "pc/screen_picture.hpp"
#include "tools/keyrec/playback_screens.hpp"

namespace keyrec {
namespace {

constexpr int kColumns = pc::TextScreen::kColumns;
constexpr int kRows = pc::TextScreen::kRows;
constexpr int kGlyphRows = pc::kTextCellHeightPx;

using Bytes = std::vector<std::uint8_t>;

// What the page needs of the display at one moment.
struct Screen {
  std::array<pc::Cell, kColumns * kRows> cells{};
  int cursorColumn = 0, cursorRow = 0;
  int cursorFirstRow = 0, cursorRowCount = 0;
  // Index into PageWatcher::fonts. The initial -1 equals no index, so changes told from a blank
  // screen always name their font.
  int font = -1;

  // A view into this screen's own cells, valid only while the Screen lives; index must be from 0
  // to kRows - 1.
  std::span<const pc::Cell> row(int index) const {
    return std::span(cells).subspan(static_cast<std::size_t>(index) * kColumns, kColumns);
  }
};

// A screen of zero bytes, which the start is told as changes from.
Screen blankScreen() {
  Screen screen;
  // Zeros are written explicitly because the reader starts from zero bytes, whatever values a Cell
  // has by default.
  screen.cells.fill(pc::Cell{0, 0});
  return screen;
}

bool sameCells(std::span<const pc::Cell> a, std::span<const pc::Cell> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const pc::Cell& x, const pc::Cell& y) {
                      return x.character == y.character && x.attribute == y.attribute;
                    });
}

// The flags of a set of changes, and the marks of a row's change (page_film.hpp).
constexpr std::uint8_t kTone = 1;
constexpr std::uint8_t kCursorCell = 2;
constexpr std::uint8_t kCursorRows = 4;
constexpr std::uint8_t kFont = 8;
constexpr std::uint8_t kRowChanges = 16;
// Both marks share one byte with the row index, so an index must stay below 0x40. Row 5 is written
// as 0x85 when copied, as 0x45 when filled and as 0x05 when told in runs.
constexpr std::uint8_t kCopiedRow = 0x80;
constexpr std::uint8_t kFilledRow = 0x40;
// Cells that did not change between two that did cost no more inside a run than a new run.
constexpr int kLongestGapInRun = 1;

void appendCells(Bytes& out, std::span<const pc::Cell> cells) {
  for (const pc::Cell& cell : cells) {
    out.push_back(cell.character);
    out.push_back(cell.attribute);
  }
}

// Writes one row in the first form that fits: filled (3 bytes), copied (2 bytes), or runs of
// changed cells. The caller passes only rows that differ, which is why the search for a source can
// leave out the row itself.
void appendRowChange(Bytes& out, const Screen& before, const Screen& after, int index) {
  const std::span<const pc::Cell> now = after.row(index);
  const auto first = now.front();
  if (std::all_of(now.begin(), now.end(), [&](const pc::Cell& cell) {
        return cell.character == first.character && cell.attribute == first.attribute;
      })) {
    out.insert(out.end(),
               {static_cast<std::uint8_t>(index | kFilledRow), first.character, first.attribute});
    return;
  }
  // A scroll moves whole rows: the nearest row that stood as this one now does.
  for (int distance = 1; distance < kRows; ++distance) {
    // The row below is tried before the row above. After a scroll up by one line, row 5 now equals
    // the old row 6, found at distance 1 and written as 0x85 0x06. Sources are looked up in the
    // screen before the change, so a reader must not copy from rows it has already updated.
    for (const int source : {index + distance, index - distance}) {
      if (source >= 0 && source < kRows && sameCells(before.row(source), now)) {
        out.insert(out.end(), {static_cast<std::uint8_t>(index | kCopiedRow),
                               static_cast<std::uint8_t>(source)});
        return;
      }
    }
  }
  const std::span<const pc::Cell> was = before.row(index);
  std::vector<std::pair<int, int>> runs;  // first column, length
  for (int column = 0; column < kColumns; ++column) {
    if (sameCells(was.subspan(column, 1), now.subspan(column, 1))) continue;
    // With changes in columns 3 and 5, the run (3, 1) leaves a gap of 5 - 4 = 1 and grows to (3,
    // 3), resending column 4 unchanged. With changes in columns 3 and 6 the gap is 2, so a second
    // run starts. A neighbouring column has gap 0 and always joins.
    if (!runs.empty() && column - (runs.back().first + runs.back().second) <= kLongestGapInRun) {
      runs.back().second = column - runs.back().first + 1;
    } else {
      runs.emplace_back(column, 1);
    }
  }
  out.push_back(static_cast<std::uint8_t>(index));
  out.push_back(static_cast<std::uint8_t>(runs.size()));
  for (const auto& [column, length] : runs) {
    out.push_back(static_cast<std::uint8_t>(column));
    out.push_back(static_cast<std::uint8_t>(length));
    appendCells(out,
                now.subspan(static_cast<std::size_t>(column), static_cast<std::size_t>(length)));
  }
}

// Appends one set of changes that turns before into after. The tone is an index into the film's
// tone list, or nothing when the step was silent.
void appendChanges(Bytes& out, const Screen& before, const Screen& after, std::optional<int> tone) {
  std::vector<int> changedRows;
  for (int index = 0; index < kRows; ++index) {
    if (!sameCells(before.row(index), after.row(index))) changedRows.push_back(index);
  }
  const bool cellMoved =
      before.cursorColumn != after.cursorColumn || before.cursorRow != after.cursorRow;
  const bool rowsChanged = before.cursorFirstRow != after.cursorFirstRow ||
                           before.cursorRowCount != after.cursorRowCount;
  std::uint8_t flags = 0;
  if (tone) flags |= kTone;
  if (cellMoved) flags |= kCursorCell;
  if (rowsChanged) flags |= kCursorRows;
  if (before.font != after.font) flags |= kFont;
  if (!changedRows.empty()) flags |= kRowChanges;
  // Written even when it is 0, so a record that changes nothing still takes one byte and the sets
  // can be counted off one after another.
  out.push_back(flags);
  if (tone) out.push_back(static_cast<std::uint8_t>(*tone));
  if (cellMoved) {
    out.push_back(static_cast<std::uint8_t>(after.cursorColumn));
    out.push_back(static_cast<std::uint8_t>(after.cursorRow));
  }
  if (rowsChanged) {
    out.push_back(static_cast<std::uint8_t>(after.cursorFirstRow));
    out.push_back(static_cast<std::uint8_t>(after.cursorRowCount));
  }
  if (before.font != after.font) out.push_back(static_cast<std::uint8_t>(after.font));
  if (changedRows.empty()) return;
  out.push_back(static_cast<std::uint8_t>(changedRows.size()));
  for (const int index : changedRows) appendRowChange(out, before, after, index);
}

// What happened between two key checks; toneHz stays 0 when no tone was started.
struct CycleTiming {
  std::uint64_t silentMs = 0;  // the waits without a tone: the wait before the record
  unsigned toneHz = 0;
  std::uint64_t toneMs = 0;
};

// Notes the screen at every record and the waits and tones between.
class PageWatcher final : public PlaybackWatcher {
 public:
  void frame(std::uint64_t, const pc::Machine&, pc::BlinkPhase) override {}
  void keyCheck(std::uint64_t, const pc::Machine& machine) override {
    // Each check closes the step that the previous one opened. The first check has no step to
    // close, so whatever was waited before it is dropped, and timings always holds one entry fewer
    // than records.
    if (!records.empty()) timings.push_back(current_);
    current_ = {};
    records.push_back(screenOf(machine));
  }
  // Adds up, since one step may wait several times; waits under a tone are kept apart because they
  // give the tone's length.
  void delay(unsigned milliseconds, bool toneSounding) override {
    (toneSounding ? current_.toneMs : current_.silentMs) += milliseconds;
  }
  void toneOn(unsigned frequencyHz) override { current_.toneHz = frequencyHz; }
  std::optional<std::uint8_t> keyWanted(std::uint64_t, const pc::Machine& machine) override {
    // Taken before the key is given, so it shows the prompt still unanswered. Returning Enter lets
    // the player run on to the closing screen.
    waiting = screenOf(machine);
    return std::uint8_t{'\r'};
  }
  void closingScreen(const pc::Machine& machine) override { closing = screenOf(machine); }

  std::vector<Screen> records;       // at each record's start, and at the end prompt's check
  std::vector<CycleTiming> timings;  // from each of those to the next
  Screen waiting, closing;
  std::vector<pc::Font> fonts;

 private:
  Screen screenOf(const pc::Machine& machine) {
    Screen screen;
    screen.cells = machine.text.cells();
    screen.cursorColumn = machine.text.cursorColumn();
    screen.cursorRow = machine.text.cursorRow();
    const pc::CursorRows rows = pc::cursorRows(machine.cursorShape());
    screen.cursorFirstRow = rows.first;
    // A cursor shape whose last row lies before its first gives 0 rows, meaning hidden; rows 6 to
    // 7 give 2.
    screen.cursorRowCount = std::max(0, rows.last - rows.first + 1);
    const auto known = std::find(fonts.begin(), fonts.end(), machine.textFont());
    // The index is taken before push_back, which may invalidate the iterator. For a new font it
    // equals the old size, which is exactly the place the font then gets.
    screen.font = static_cast<int>(known - fonts.begin());
    if (known == fonts.end()) fonts.push_back(machine.textFont());
    return screen;
  }

  CycleTiming current_;
};

// The wait before the first record when the viewer typed that key first (none: the start's).
std::uint64_t firstStepMs(const std::filesystem::path& program, std::optional<std::uint8_t> key) {
  // Plays the whole recording again just to read its first step, so every call costs a full
  // playback. The result is 0 when there were fewer than two key checks.
  PageWatcher watcher;
  watchPlayback(program, watcher, key);
  return watcher.timings.empty() ? 0 : watcher.timings.front().silentMs;
}

Bytes fontBytes(const pc::Font& font) {
  // Each glyph takes kGlyphRows bytes whatever the font's height: shorter fonts keep zeros in the
  // rows below, and taller ones are cut.
  Bytes bytes(256 * kGlyphRows, 0);
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t* glyph = font.glyph(static_cast<std::uint8_t>(code));
    for (int line = 0; line < std::min(font.height, kGlyphRows); ++line) {
      bytes[static_cast<std::size_t>(code) * kGlyphRows + line] = glyph[line];
    }
  }
  return bytes;
}

std::string hexColour(const pc::Rgb& colour) {
  // Room for '#', six hex digits and the closing zero.
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text.data();
}

}  // namespace

// Runs the player twelve times in all: once for the screens, once for the starting pace and once
// for each digit key. A RecordingError from any of these playbacks passes through to the caller.
std::string pageFilmOf(const std::filesystem::path& program) {
  PageWatcher watcher;
  watchPlayback(program, watcher);

  // The ordered form keeps the keys in the order they are set below.
  nlohmann::ordered_json film;
  nlohmann::json palette = nlohmann::json::array();
  for (int colour = 0; colour < 16; ++colour) palette.push_back(hexColour(pc::textColour(colour)));
  film["palette"] = palette;
  Bytes attributes;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto value = static_cast<std::uint8_t>(attribute);
    attributes.push_back(pc::foregroundOf(value));
    attributes.push_back(
        static_cast<std::uint8_t>(pc::backgroundOf(value) | (pc::blinks(value) ? 0x80 : 0)));
  }
  film["attributes"] = pc::base64(attributes);
  nlohmann::json fonts = nlohmann::json::array();
  for (const pc::Font& font : watcher.fonts) fonts.push_back(pc::base64(fontBytes(font)));
  film["fonts"] = fonts;
  film["textBlinkMs"] = pc::kTextBlinkHalfPeriodMs;
  film["cursorBlinkMs"] = pc::kCursorBlinkHalfPeriodMs;
  film["startStepMs"] = firstStepMs(program, std::nullopt);
  nlohmann::json paceSteps = nlohmann::json::array();
  for (char digit = '0'; digit <= '9'; ++digit) {
    paceSteps.push_back(firstStepMs(program, static_cast<std::uint8_t>(digit)));
  }
  film["paceStepMs"] = paceSteps;

  std::vector<std::pair<unsigned, std::uint64_t>> tones;
  Bytes cycles;
  for (std::size_t i = 0; i < watcher.timings.size(); ++i) {
    const CycleTiming& timing = watcher.timings[i];
    std::optional<int> tone;
    // A tone is known by frequency and length together, so the same pitch held for two lengths
    // gets two entries, while repeats share one index.
    if (timing.toneHz != 0) {
      const std::pair<unsigned, std::uint64_t> sound{timing.toneHz, timing.toneMs};
      auto known = std::find(tones.begin(), tones.end(), sound);
      if (known == tones.end()) known = tones.insert(tones.end(), sound);
      tone = static_cast<int>(known - tones.begin());
    }
    // Index i + 1 is always valid because there is one more record than there are timings.
    appendChanges(cycles, watcher.records[i], watcher.records[i + 1], tone);
  }
  nlohmann::json toneList = nlohmann::json::array();
  // Two numbers in braces become a JSON array [hz, ms].
  for (const auto& [hz, ms] : tones) toneList.push_back({hz, ms});
  film["tones"] = toneList;
  film["cycleCount"] = watcher.timings.size();

  Bytes start, waiting, closing;
  appendChanges(start, blankScreen(), watcher.records.front(), std::nullopt);
  // Told from the last record's screen, which is where a reader stands once it has applied all the
  // cycles.
  appendChanges(waiting, watcher.records.back(), watcher.waiting, std::nullopt);
  // The closing screen follows an Esc as well as the end prompt: it is told whole.
  appendChanges(closing, blankScreen(), watcher.closing, std::nullopt);
  film["start"] = pc::base64(start);
  film["cycles"] = pc::base64(cycles);
  film["waiting"] = pc::base64(waiting);
  film["closing"] = pc::base64(closing);
  return film.dump();
}

}  // namespace keyrec
