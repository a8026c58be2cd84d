#pragma once
// The asciicast v2 file format: a JSON header line, then one JSON line per output event,
// [seconds, "o", text].

#include <span>
#include <string>
#include <string_view>

#include "pc/host/cast/cast_host.hpp"

namespace keyrec {

// A cast of an 80x25 terminal with this title.
std::string asciicastOf(std::string_view title, std::span<const pc::CastEvent> events);

}  // namespace keyrec
