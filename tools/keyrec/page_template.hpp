#pragma once
// The web page that replays a film (tools/keyrec/html/player_page.html, built in): {{TITLE}}
// stands for the page's title as HTML text, {{FILM}} for the film's JSON.

#include <string_view>

namespace keyrec {

extern const std::string_view kPageTemplate;

}  // namespace keyrec
