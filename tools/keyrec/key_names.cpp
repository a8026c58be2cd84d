/*
 * Maps key names to scan codes and back through one table, searched from the top, so the first
 * match wins in both directions.
 */
#include "tools/keyrec/key_names.hpp"

#include <array>

#include "pc/scan_codes.hpp"
#include "tools/keyrec/text_case.hpp"

namespace keyrec {
namespace {

struct KeyName {
  std::string_view name;
  std::uint8_t scanCode;
};

// A new key needs the size raised with it: too small a size does not compile, and too large a one
// leaves entries with an empty name and scan code 0.
constexpr std::array<KeyName, 14> kKeyNames{{
    {"Left", pc::kScanLeft},
    {"Right", pc::kScanRight},
    {"Up", pc::kScanUp},
    {"Down", pc::kScanDown},
    {"Home", pc::kScanHome},
    {"End", pc::kScanEnd},
    {"CtrlPgUp", pc::kScanCtrlPgUp},
    {"CtrlPgDn", pc::kScanCtrlPgDn},
    {"Ins", pc::kScanIns},
    {"Del", pc::kScanDel},
    {"CtrlEnd", pc::kScanCtrlEnd},
    {"CtrlHome", pc::kScanCtrlHome},
    {"AltY", pc::kScanAltY},
    {"AltI", pc::kScanAltI},
}};

}  // namespace

std::optional<std::uint8_t> scanCodeOfKeyName(std::string_view name) {
  for (const KeyName& key : kKeyNames) {
    if (equalIgnoringCase(key.name, name)) return key.scanCode;
  }
  return std::nullopt;
}

std::optional<std::string_view> keyNameOfScanCode(std::uint8_t scanCode) {
  for (const KeyName& key : kKeyNames) {
    if (key.scanCode == scanCode) return key.name;
  }
  return std::nullopt;
}

}  // namespace keyrec
