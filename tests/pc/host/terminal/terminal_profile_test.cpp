// The terminal's profile from its surroundings, through the host's own terminfo, locale and
// probe-reply code.

#include "pc/host/terminal/terminal_profile.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "pc/host/probe/probe_replies.hpp"
#include "pc/host/terminal/terminfo.hpp"

namespace pc::terminal {
namespace {

// Two replies in one string: a status string that reports the foreground colour in the form 38:2
// with components 1, 2 and 3, then a device attributes reply. The xterm case needs the first part
// to reach truecolor, since its TERM alone gives 8 colours.
const std::string kDirectColourReadBack = "\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[?64;22c";
// The same pair of replies, but the colour comes back as palette entry 16 in the form 38;5, which
// must not count as direct colour.
const std::string kPaletteReadBack = "\x1bP1$r0;38;5;16m\x1b\\\x1b[?64;22c";
// A terminal that answers the probe but says nothing about colour, so the depth must come from the
// environment and terminfo.
const std::string kOnlyAttributes = "\x1b[?1;2c";

// The cases below fill this by position. tmux and mlterm stand last with defaults so that most
// cases can leave them out; a new field belongs at the end with a default of its own.
struct Surroundings {
  // No value means the variable is unset, which is distinct from set but empty. The cases try
  // both, and both are refused.
  std::optional<std::string> term;
  std::optional<std::string> colorTerm;
  bool sty = false;
  std::string probeReply;
  bool tmux = false;
  bool mlterm = false;
};

// The depth is filled in even when the terminal is refused, so refused cases have an expected
// depth too: no TERM gives indexed256.
struct Outcome {
  ColourDepth depth;
  bool refused = false;
};

// Runs the same chain for each case: TERM to terminal type, reply bytes to features, then both
// with the environment to a colour depth.
Outcome outcomeIn(const Surroundings& surroundings) {
  const TerminalEnvironment environment{surroundings.term, surroundings.colorTerm, surroundings.sty,
                                        surroundings.tmux, surroundings.mlterm};
  const TerminalType type = readTerminalType(environment.term);
  ProbeReplies replies;
  std::string typed;
  replies.feed(surroundings.probeReply, typed);
  // The replies are closed after the whole string is fed and before the features are read, also
  // when the reply is empty.
  replies.finish(typed);
  const TerminalFeatures features = replies.features(80, 25, 0, 0);
  // A terminal counts as refused when there is a problem text to show; an empty text means it is
  // accepted.
  return Outcome{chooseColourDepth(environment, type, features.directColour),
                 !terminalTypeProblem(type).empty()};
}

// Many cases come in pairs that differ in one input, which shows what decides. With TERM
// xterm-256color and COLORTERM truecolor the depth is truecolor, but setting STY as well brings it
// down to indexed256.
TEST(TerminalProfile, ColourDepthAndRefusalFromTheSurroundings) {
  using enum ColourDepth;
  struct Case {
    const char* name;
    Surroundings surroundings;
    ColourDepth depth;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"xterm without COLORTERM reads back direct colour",
       {"xterm", {}, false, kDirectColourReadBack},
       truecolor,
       false},
      {"xterm without COLORTERM or reply", {"xterm", {}, false, kOnlyAttributes}, ansi8, false},
      {"COLORTERM truecolor", {"xterm-256color", "truecolor", false, ""}, truecolor, false},
      {"COLORTERM 24bit", {"xterm-256color", "24bit", false, ""}, truecolor, false},
      {"COLORTERM of another kind", {"xterm-256color", "yes", false, ""}, indexed256, false},
      {"palette colour read back",
       {"xterm-256color", {}, false, kPaletteReadBack},
       indexed256,
       false},
      {"terminfo RGB", {"xterm-direct", {}, false, kOnlyAttributes}, truecolor, false},
      {"16 colours", {"xterm-16color", {}, false, kOnlyAttributes}, ansi16, false},
      {"GNU screen ignores COLORTERM",
       {"screen", "truecolor", false, kOnlyAttributes},
       ansi8,
       false},
      {"GNU screen with 256 colours",
       {"screen.xterm-256color", "truecolor", false, ""},
       indexed256,
       false},
      {"STY set means GNU screen", {"xterm-256color", "truecolor", true, ""}, indexed256, false},
      {"TERM tmux-256color without TMUX",
       {"tmux-256color", {}, false, kOnlyAttributes},
       indexed256,
       false},
      {"tmux passes direct colour on",
       {"tmux-256color", {}, false, kOnlyAttributes, true},
       truecolor,
       false},
      {"tmux with its older default TERM screen",
       {"screen", {}, false, kOnlyAttributes, true},
       truecolor,
       false},
      {"GNU screen inside tmux keeps its palette",
       {"screen", "truecolor", true, kOnlyAttributes, true},
       ansi8,
       false},
      {"tmux inside GNU screen keeps the palette",
       {"tmux-256color", {}, true, kOnlyAttributes, true},
       indexed256,
       false},
      {"mlterm says so only in MLTERM",
       {"mlterm", {}, false, kOnlyAttributes, false, true},
       truecolor,
       false},
      {"mlterm without MLTERM", {"mlterm", {}, false, kOnlyAttributes}, ansi8, false},
      {"GNU screen inside mlterm keeps its palette",
       {"screen", {}, true, kOnlyAttributes, false, true},
       ansi8,
       false},
      {"Linux console", {"linux", {}, false, kOnlyAttributes}, ansi8, false},
      {"vt100 has no colours: 8", {"vt100", {}, false, kOnlyAttributes}, ansi8, false},
      {"a type terminfo does not know is xterm-like",
       {"no-such-terminal", {}, false, ""},
       indexed256,
       false},
      {"dumb cannot move the cursor", {"dumb", {}, false, ""}, ansi8, true},
      {"no TERM", {{}, {}, false, ""}, indexed256, true},
      {"empty TERM", {"", {}, false, ""}, indexed256, true},
  };
  for (const Case& c : cases) {
    const Outcome outcome = outcomeIn(c.surroundings);
    EXPECT_EQ(outcome.depth, c.depth) << c.name;
    EXPECT_EQ(outcome.refused, c.refused) << c.name;
  }
}

TEST(TerminalProfile, RefusalsFitOneLine) {
  // Far longer than the 79 columns allowed, so the message cannot quote the name in full and still
  // pass.
  const std::string longName(200, 'x');
  for (const std::optional<std::string>& term :
       std::vector<std::optional<std::string>>{std::nullopt, "dumb", longName + "-dumb"}) {
    TerminalType type = readTerminalType(term);
    // Forces a refusal whatever terminfo said. A type it does not know is taken as xterm-like, so
    // the long name need not be refused by itself.
    type.cursorAddressing = false;
    // The 9 characters of the program's prefix leave 70 for this text.
    const std::string problem = terminalTypeProblem(type);
    EXPECT_FALSE(problem.empty());
    // After the program's name ("keyplay: ").
    EXPECT_LE(problem.size() + 9, 79u) << problem;
  }
}

// Sets LC_ALL for the test and puts it back.
class LocaleVariable {
 public:
  explicit LocaleVariable(const char* value) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid after the variable changes.
    if (const char* was = std::getenv("LC_ALL")) previous_ = was;
    setenv("LC_ALL", value, 1);
  }
  // A variable that was unset is removed again, not left empty, so later tests in this process
  // find the environment they would have had.
  ~LocaleVariable() {
    if (previous_) {
      setenv("LC_ALL", previous_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  // Has no value when LC_ALL was unset at construction.
  std::optional<std::string> previous_;
};

TEST(TerminalProfile, CharacterSetFromTheLocale) {
  struct Case {
    const char* lcAll;
    CharacterSet characters;
  };
  const std::vector<Case> cases = {
      {"C", CharacterSet::ascii7},
      {"POSIX", CharacterSet::ascii7},
      {"C.UTF-8", CharacterSet::utf8},
      // Not installed here: the name still says how the terminal encodes.
      {"en_US.UTF-8", CharacterSet::utf8},
      {"de_DE.utf8@euro", CharacterSet::utf8},
      {"de_DE.ISO-8859-1", CharacterSet::ascii7},
  };
  for (const Case& c : cases) {
    // Lives for one turn of the loop, so the old value is back before the next case. LC_ALL
    // outranks LC_CTYPE and LANG, which keeps the result independent of the user's own settings.
    const LocaleVariable locale(c.lcAll);
    EXPECT_EQ(characterSetFor(localeCodeset()), c.characters) << c.lcAll;
  }
  // The program's own locale stays as it was.
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

}  // namespace
}  // namespace pc::terminal
