/*
 * Turns the gif arguments into a film file; an existing output is refused, unless forced, before
 * the playback runs.
 */
#include "tools/keyrec/gif_command.hpp"

#include "tools/keyrec/film_command_line.hpp"
#include "tools/keyrec/gif_film.hpp"

namespace keyrec {

int runGifCommand(std::span<char* const> arguments) {
  const FilmCommandLine line = parseFilmCommandLine("gif", arguments, true);
  refuseExistingOutput(line);
  writeFilm(line, gifOfPlayback(line.program, {line.scale, line.paceKey}));
  return 0;
}

}  // namespace keyrec
