#include "tools/keyrec/html_page.hpp"

#include "tools/keyrec/page_template.hpp"

namespace keyrec {
namespace {

std::string htmlText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
        break;
    }
  }
  return escaped;
}

// JSON inside a script element: "</" would end the element, and "<\/" means the same in JSON.
std::string scriptText(std::string_view json) {
  std::string text;
  for (std::size_t i = 0; i < json.size(); ++i) {
    text += json[i];
    if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') text += '\\';
  }
  return text;
}

void replaceOnce(std::string& page, std::string_view placeholder, const std::string& text) {
  page.replace(page.find(placeholder), placeholder.size(), text);
}

}  // namespace

std::string htmlPageOf(std::string_view title, std::string_view filmJson) {
  std::string page(kPageTemplate);
  // The film goes in last, so nothing in it is taken for a placeholder.
  replaceOnce(page, "{{TITLE}}", htmlText(title));
  replaceOnce(page, "{{FILM}}", scriptText(filmJson));
  return page;
}

}  // namespace keyrec
