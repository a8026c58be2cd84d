/*
 * Compiles a recording source one line at a time: a line is split into tokens, its first word
 * picks the directive, and the rest go to that directive's handling, which may append records. The
 * current attribute is the state that links the lines: attr changes it without adding a record,
 * and each record added later carries it. The end directive merely adds its record, so lines after
 * it are still compiled. The first fault throws a SourceError with the current line number, and
 * the records gathered so far are lost with the compiler object.
 */
#include "tools/keyrec/source_compiler.hpp"

#include <charconv>
#include <optional>
#include <string>

#include "pc/attribute.hpp"
#include "tools/keyrec/colour_names.hpp"
#include "tools/keyrec/key_names.hpp"
#include "tools/keyrec/recording_error.hpp"
#include "tools/keyrec/source_tokens.hpp"

namespace keyrec {
namespace {

constexpr unsigned kMaxByte = 255;
constexpr int kMaxBackground = 7;

// Decimal, or hexadecimal after "0x".
std::optional<unsigned> parseNumber(std::string_view text) {
  // The whole text must be digits of the base: "0x1F" gives 31, while "12a", a bare "0x" and a
  // value too big for unsigned give nullopt. Range checks are left to the callers.
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

class SourceCompiler {
 public:
  std::vector<Record> compile(std::string_view source) {
    for (lineNumber_ = 1;; ++lineNumber_) {
      // Without a further newline substr takes the whole rest, and the loop ends after it. A
      // source that ends in a newline thus yields one last empty line, which adds nothing.
      const std::size_t lineEnd = source.find('\n');
      compileLine(tokenizeSourceLine(source.substr(0, lineEnd), lineNumber_));
      if (lineEnd == std::string_view::npos) break;
      source.remove_prefix(lineEnd + 1);
    }
    // Moving the records out leaves this object spent, so a compiler serves one source.
    return std::move(records_);
  }

 private:
  void compileLine(const std::vector<SourceToken>& tokens) {
    if (tokens.empty()) return;
    if (tokens[0].kind != SourceToken::Kind::word) fail("a line must start with a directive");
    const std::string& directive = tokens[0].value;
    const std::vector<SourceToken> arguments(tokens.begin() + 1, tokens.end());
    if (directive == "attr") {
      setAttribute(arguments);
    } else if (directive == "text") {
      typeText(arguments);
    } else if (directive == "enter") {
      emitRepeated({kLineEndCode}, repeatCount(arguments, 0, directive));
    } else if (directive == "back") {
      emitRepeated({kBackspaceCode}, repeatCount(arguments, 0, directive));
    } else if (directive == "key") {
      pressKey(arguments);
    } else if (directive == "raw") {
      expectArgumentCount(arguments, 1, directive);
      emit(byteArgument(arguments[0], "record code"));
    } else if (directive == "end") {
      expectArgumentCount(arguments, 0, directive);
      emit(kEndCode);
    } else {
      fail("unknown directive '" + directive + "' (known: attr, text, enter, back, key, raw, end)");
    }
  }

  void setAttribute(const std::vector<SourceToken>& arguments) {
    if (arguments.empty()) fail("attr needs a value 0-255 or a colour name");
    const std::string& first = word(arguments[0], "attr");
    // A number is tried before a colour name and sets all eight bits at once, so no 'on' or
    // 'blink' may follow it.
    if (const auto number = parseNumber(first)) {
      expectArgumentCount(arguments, 1, "attr with a number");
      if (*number > kMaxByte) fail("attribute out of range 0-255: " + first);
      attribute_ = static_cast<std::uint8_t>(*number);
      return;
    }
    const int foreground = colour(first);
    int background = 0;
    bool blink = false;
    // next walks over the optional parts: for "yellow on blue blink" it goes from 1 to 3 to 4, the
    // argument count. Anything left over, such as 'on' after 'blink', is reported below.
    std::size_t next = 1;
    if (next < arguments.size() && word(arguments[next], "attr") == "on") {
      if (next + 1 == arguments.size()) fail("attr: a background colour must follow 'on'");
      const std::string& backgroundName = word(arguments[next + 1], "attr");
      background = colour(backgroundName);
      if (background > kMaxBackground) {
        fail("background out of range: " + backgroundName +
             " is not one of the colours 0-7 (black to lightgrey)");
      }
      next += 2;
    }
    if (next < arguments.size() && word(arguments[next], "attr") == "blink") {
      blink = true;
      ++next;
    }
    if (next != arguments.size()) {
      fail("attr: unexpected '" + arguments[next].value +
           "' (form: FOREGROUND [on BACKGROUND] [blink])");
    }
    attribute_ = pc::makeAttribute(foreground, background, blink);
  }

  void typeText(const std::vector<SourceToken>& arguments) {
    if (arguments.size() != 1 || arguments[0].kind != SourceToken::Kind::text) {
      fail("text needs exactly one quoted text, as in: text \"Hello\"");
    }
    for (char c : arguments[0].value) {
      // The cast maps bytes from \x80 up to 128-255 where char is signed. Control codes are
      // refused because the player would act on them instead of showing them; the extended-key
      // code would also turn the next character into a scan code.
      const auto code = static_cast<std::uint8_t>(c);
      if (isControlCode(code)) {
        fail("text cannot type code " + std::to_string(code) +
             ", which the player takes as a control; use enter, back, key, end or raw");
      }
      emit(code);
    }
  }

  void pressKey(const std::vector<SourceToken>& arguments) {
    if (arguments.empty() || arguments.size() > 2) {
      fail("key needs a key name or scan code, and optionally a count");
    }
    const std::string& key = word(arguments[0], "key");
    std::uint8_t scanCode = 0;
    if (const auto named = scanCodeOfKeyName(key)) {
      scanCode = *named;
    } else if (parseNumber(key)) {
      // parseNumber above only tells a number from a misspelt name; byteArgument parses it again
      // for the range, so "300" is reported as out of range and not as an unknown key.
      scanCode = byteArgument(arguments[0], "scan code");
    } else {
      fail("unknown key name '" + key +
           "' (known: Left Right Up Down Home End CtrlPgUp CtrlPgDn Ins Del CtrlEnd CtrlHome "
           "AltY AltI, or a scan code 0-255)");
    }
    // A key press is two records in one attribute, so "key Left 3" adds six.
    emitRepeated({kExtendedKeyCode, scanCode}, repeatCount(arguments, 1, "key"));
  }

  // index is the place of the optional count, which is 1 when left out. The caller must have made
  // sure that the arguments before index exist, since a shorter list would be read past its end.
  unsigned repeatCount(const std::vector<SourceToken>& arguments, std::size_t index,
                       const std::string& directive) {
    if (arguments.size() > index + 1) fail(directive + ": too many arguments");
    if (arguments.size() == index) return 1;
    const std::string& text = word(arguments[index], directive);
    const auto count = parseNumber(text);
    if (!count || *count < 1 || *count > kMaxRepeatCount) {
      fail(directive + ": the count must be a number from 1 to 999, not '" + text + "'");
    }
    return *count;
  }

  std::uint8_t byteArgument(const SourceToken& token, const std::string& what) {
    const std::string& text = word(token, what);
    const auto value = parseNumber(text);
    if (!value) fail(what + " must be a number, not '" + text + "'");
    if (*value > kMaxByte) fail(what + " out of range 0-255: " + text);
    return static_cast<std::uint8_t>(*value);
  }

  int colour(const std::string& name) {
    const auto colour = colourOfName(name);
    if (!colour)
      fail("unknown colour '" + name +
           "' (known: black blue green cyan red magenta brown lightgrey darkgrey lightblue "
           "lightgreen lightcyan lightred lightmagenta yellow white)");
    return *colour;
  }

  const std::string& word(const SourceToken& token, const std::string& where) {
    if (token.kind != SourceToken::Kind::word) fail(where + ": a quoted text is not expected here");
    return token.value;
  }

  void expectArgumentCount(const std::vector<SourceToken>& arguments, std::size_t count,
                           const std::string& directive) {
    if (arguments.size() != count) {
      fail(directive + " takes " +
           (count == 0 ? std::string("no arguments") : std::to_string(count) + " argument(s)"));
    }
  }

  void emit(std::uint8_t code) { records_.push_back({code, attribute_}); }

  void emitRepeated(std::initializer_list<std::uint8_t> codes, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      for (std::uint8_t code : codes) emit(code);
    }
  }

  [[noreturn]] void fail(const std::string& detail) const {
    throw SourceError(lineNumber_, detail);
  }

  std::vector<Record> records_;
  // The source writer starts from the same default, and so writes no attr line until a record
  // differs from it.
  std::uint8_t attribute_ = kDefaultAttribute;
  int lineNumber_ = 0;
};

}  // namespace

std::vector<Record> compileSource(std::string_view source) {
  return SourceCompiler().compile(source);
}

}  // namespace keyrec
