/*
 * Prepares what a picture needs around its drawing: the data to plot, the look and size of the
 * terminal, the checks on its options and its title. TerminalOf measures standard output and reads
 * the environment, then leaves the choice of colours and characters to TerminalLook, which works
 * from its arguments alone.
 */
#include "commands/picture_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <cstring>

#include "text/letter_case.h"

namespace vitraro {

Sweep SweepOf(const Design& d, const ResultsTable& table) {
  Sweep sweep;
  sweep.option = d.VariedCount;
  for (const ResultsParameter& p : table.parameters) sweep.parameters.push_back({p.name, p.given});
  for (const ResultsRow& r : table.rows) sweep.rows.push_back({r.wavelengthMetres, r.values, r.focalDistance});
  return sweep;
}

TerminalShape TerminalLook(bool terminal, const char* term, const char* noColour, const char* colourTerm) {
  TerminalShape shape;
  if (!terminal || !term) return shape;
  if (std::strcmp(term, "dumb") == 0) {
    shape.characters = CharacterSet::Ascii;
    return shape;
  }
  // Comes after the "dumb" test, so such a terminal gets ASCII whether or not NO_COLOR is set.
  if (noColour && *noColour) return shape;
  // COLORTERM goes before TERM: "truecolor" with "xterm-256color" gives 24-bit colour.
  if (colourTerm && (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0))
    shape.colour = ColourMode::TrueColour;
  else if (std::strstr(term, "256color"))
    shape.colour = ColourMode::Palette;
  else
    shape.colour = ColourMode::Basic;
  return shape;
}

TerminalShape TerminalOf(std::optional<int> width) {
  TerminalShape shape;
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  winsize size{};
  // COLUMNS is consulted when there is no terminal, or when the terminal reports no width. The
  // rows come from the terminal alone.
  if (terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    shape.columns = size.ws_col;
    if (size.ws_row > 0) shape.rows = size.ws_row;
  } else if (const char* columns = std::getenv("COLUMNS"); columns && std::atoi(columns) > 0) {
    shape.columns = std::atoi(columns);
  }
  if (width) shape.columns = *width;
  const TerminalShape look = TerminalLook(terminal, std::getenv("TERM"), std::getenv("NO_COLOR"),
                                          std::getenv("COLORTERM"));
  // Only these two are copied: the look's columns and rows are defaults and would overwrite the
  // measured ones.
  shape.colour = look.colour;
  shape.characters = look.characters;
  return shape;
}

NamedFile SvgOutput(const std::string& path) {
  const std::size_t dot = path.rfind('.'), slash = path.rfind('/');
  // A dot before the last slash belongs to a folder, so "run.png/plot" is accepted.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string suffix = Lower(std::string_view(path).substr(dot));
    for (const char* other : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tif", ".tiff", ".webp", ".pdf", ".eps", ".ps"})
      if (suffix == other)
        throw CLI::ValidationError("-o", "\"" + path + "\": the picture is SVG; give a name ending in .svg (" +
                                             "rsvg-convert makes a " + suffix.substr(1) + " of it)");
  }
  return {"-o", "SVG picture", path};
}

CLI::Validator ColumnsCheck(int least, int most) {
  const std::string range = "give a width of " + std::to_string(least) + " to " + std::to_string(most) + " columns";
  return CLI::Validator(
      [least, most, range](const std::string& text) -> std::string {
        // At most nine digits, so that std::stoi cannot overflow an int: 999999999 still fits. A
        // sign is no digit, so "-5" is refused here and not as out of range.
        const bool digits = !text.empty() && text.size() <= 9 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return "\"" + text + "\" is not a whole number: " + range;
        const int columns = std::stoi(text);
        if (columns < least || columns > most) return "\"" + text + "\" is out of range: " + range;
        // An empty string tells CLI11 that the value passed.
        return "";
      },
      "");
}

std::string PictureTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace vitraro
