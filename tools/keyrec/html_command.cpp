/*
 * Turns the html arguments into a page file, taking neither scale nor pace; the program's file
 * name, without its folders, becomes the page's title.
 */
#include "tools/keyrec/html_command.hpp"

#include <cstdint>
#include <string>

#include "tools/keyrec/film_command_line.hpp"
#include "tools/keyrec/html_page.hpp"
#include "tools/keyrec/page_film.hpp"

namespace keyrec {

int runHtmlCommand(std::span<char* const> arguments) {
  const FilmCommandLine line = parseFilmCommandLine("html", arguments, false);
  refuseExistingOutput(line);
  const std::string page = htmlPageOf(line.program.filename().string(), pageFilmOf(line.program));
  writeFilm(line, std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
  return 0;
}

}  // namespace keyrec
