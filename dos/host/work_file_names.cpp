/*
 * Makes and recognises the hidden work-file names from their text alone, without looking at the
 * disk. The prefix picks the form, and all that follows it must then fit that form, so
 * ".held-7.tmp" matches and ".held-7.tmp.bak" does not.
 */
#include "dos/host/work_file_names.hpp"

#include <algorithm>
#include <cctype>

namespace dos::host {
namespace {

bool isNumber(std::string_view text) {
  // The empty check is needed because all_of is true of an empty range, which would let
  // ".held-.tmp" pass.
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// "N.tmp" or "PID-N.tmp", after the prefix.
bool isNumbered(std::string_view rest, bool withPid) {
  if (!rest.ends_with(kWorkFileSuffix)) return false;
  rest.remove_suffix(kWorkFileSuffix.size());
  if (!withPid) return isNumber(rest);
  // Splits at the first dash, so "12-3-4" leaves "3-4" as its second part, which fails as a
  // number.
  const std::size_t dash = rest.find('-');
  return dash != std::string_view::npos && isNumber(rest.substr(0, dash)) &&
         isNumber(rest.substr(dash + 1));
}

// What mkstemp made of "XXXXXX".
bool isSixLetterSuffix(std::string_view rest) {
  return rest.size() == 6 && std::ranges::all_of(rest, [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

}  // namespace

std::string heldFileName(unsigned number) {
  return std::string(kHeldPrefix) + std::to_string(number) + std::string(kWorkFileSuffix);
}

bool isWorkFileName(std::string_view name) {
  if (name.starts_with(kHeldPrefix)) return isNumbered(name.substr(kHeldPrefix.size()), false);
  if (name.starts_with(kMemberPrefix)) return isNumbered(name.substr(kMemberPrefix.size()), true);
  if (name.starts_with(kRedirectPrefix)) {
    const std::string_view rest = name.substr(kRedirectPrefix.size());
    return isNumbered(rest, true) || isSixLetterSuffix(rest);
  }
  return false;
}

}  // namespace dos::host
