#include "tools/keyrec/key_names.hpp"

#include <array>

#include "tools/keyrec/text_case.hpp"

namespace keyrec {
namespace {

struct KeyName {
  std::string_view name;
  std::uint8_t scanCode;
};

constexpr std::array<KeyName, 14> kKeyNames{{
    {"Left", 75},
    {"Right", 77},
    {"Up", 72},
    {"Down", 80},
    {"Home", 71},
    {"End", 79},
    {"CtrlPgUp", 132},
    {"CtrlPgDn", 118},
    {"Ins", 82},
    {"Del", 83},
    {"CtrlEnd", 117},
    {"CtrlHome", 119},
    {"AltY", 21},
    {"AltI", 23},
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
