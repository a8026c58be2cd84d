#pragma once
// One self-contained web page that plays a film (tools/keyrec/page_film.hpp) offline: the film,
// the fonts and the script all inside it, nothing fetched.

#include <string>
#include <string_view>

namespace keyrec {

std::string htmlPageOf(std::string_view title, std::string_view filmJson);

}  // namespace keyrec
