/*
 * Makes one pass over the characters, with finishWord sending each completed word either to the
 * word list or, after a `>`, to the redirection. Errors are reported through errorLine, and words
 * collected before the error stay in the result, so callers must test errorLine first.
 */
#include "dos/command/command_line.hpp"

#include "dos/messages.hpp"

namespace dos::command {
namespace {

bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

CommandLine parseCommandLine(std::string_view line) {
  CommandLine parsed;
  std::string word;
  bool inWord = false;
  bool inQuotes = false;
  bool redirectPending = false;  // a `>` waits for its file name
  bool appendPending = false;

  auto finishWord = [&] {
    if (!inWord) return;
    if (redirectPending) {
      parsed.redirection = Redirection{word, appendPending};
      redirectPending = false;
    } else {
      parsed.words.push_back(word);
    }
    word.clear();
    inWord = false;
  };

  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\0') {
      // No host name can hold it: a name cut at it would be another file's.
      parsed.errorLine = kInvalidFileName;
      return parsed;
    }
    if (inQuotes) {
      // A closing quote does not end the word: my" "file becomes the single word "my file".
      if (c == '"') {
        inQuotes = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      inQuotes = true;
      inWord = true;  // "" is an empty word
    } else if (isSeparator(c)) {
      finishWord();
    } else if (c == '>') {
      finishWord();
      // Finishing the word first lets this catch a second redirection in "dir >a >b", where "a"
      // has just become the file name, as well as ">>>".
      if (redirectPending || parsed.redirection) {
        parsed.errorLine = kSyntaxError;
        return parsed;
      }
      redirectPending = true;
      appendPending = i + 1 < line.size() && line[i + 1] == '>';
      if (appendPending) ++i;
    } else if (c == '<' || c == '|') {
      parsed.errorLine = kNoInputRedirectionOrPipes;
      return parsed;
    } else {
      word += c;
      inWord = true;
    }
  }
  finishWord();
  // Catches a `>` with nothing after it and the empty quoted name in `dir > ""`.
  if (redirectPending || (parsed.redirection && parsed.redirection->fileName.empty())) {
    parsed.errorLine = kSyntaxError;
  }
  return parsed;
}

}  // namespace dos::command
