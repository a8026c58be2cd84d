/*
 * Small byte-wise text functions that leave their input unchanged and keep no state between calls.
 */
#include "renamer/platform/text.hpp"

namespace renamer {

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& character : result) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  return result;
}

std::string trimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Without this return, an empty or all-space text would pass npos to substr as its start, which
  // throws.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string firstCharacters(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, n));
}

std::string textBefore(std::string_view text, char separator) {
  // With no separator, find gives npos, and substr then takes the whole text.
  return std::string(text.substr(0, text.find(separator)));
}

bool containsText(std::string_view text, std::string_view wanted) {
  return text.find(wanted) != std::string_view::npos;
}

}  // namespace renamer
