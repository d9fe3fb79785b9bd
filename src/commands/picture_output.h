// Where the pictures of draw and plot go when they are not an SVG file
// (WriteTextOutput): the terminal the command runs in, at its size and with
// the colours it shows.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "commands/command_files.h"
#include "files/results_file.h"
#include "pictures/plot_layout.h"
#include "pictures/text_canvas.h"

namespace vitraro {

// The terminal on standard output: its columns (or the width asked) and
// rows, and the look TerminalLook gives it; 80 by 24 without colour, in
// braille, when it is no terminal.
TerminalShape TerminalOf(std::optional<int> width);

// The colours and characters of a picture on standard output, from whether
// it is a terminal and the environment's TERM, NO_COLOR and COLORTERM
// (nullptr where not set): a terminal whose TERM is "dumb" gets ASCII
// without colour; any other gets braille, in colour unless NO_COLOR is set
// (not empty): 24-bit when COLORTERM is "truecolor" or "24bit", 256 colours
// when TERM names 256color, else the eight. No terminal, or no TERM, gets
// braille without colour.
TerminalShape TerminalLook(bool terminal, const char* term, const char* noColour, const char* colourTerm);

// The sweep a plot is laid out from: the design's option and the parameters
// and rows of its results file.
Sweep SweepOf(const Design& d, const ResultsTable& table);

// The -o of an SVG picture, as the file checks name it; refused (a usage
// error) where its name ends in another picture format's suffix (.png,
// .jpg, .pdf, ...), which the SVG written under it would belie.
NamedFile SvgOutput(const std::string& path);

// The check of a --width: a whole number of columns from least to most.
CLI::Validator ColumnsCheck(int least, int most);

// The design file's name without its folders, for the picture's title.
std::string PictureTitle(const std::string& path);

} // namespace vitraro
