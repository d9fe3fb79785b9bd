// Where the pictures of draw and plot go when they are not an SVG file
// (WriteTextOutput): the terminal the command runs in, at its size and with
// the colours it shows.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "files/results_file.h"
#include "pictures/plot_layout.h"
#include "pictures/text_canvas.h"

namespace vitraro {

// The terminal on standard output: its columns (or the width asked) and
// rows, and colour when it is a terminal that shows colour (not when NO_COLOR
// is set or TERM is "dumb"); 80 by 24 without colour when it is no terminal.
TerminalShape TerminalOf(std::optional<int> width);

// The sweep a plot is laid out from: the design's option and the parameters
// and rows of its results file.
Sweep SweepOf(const Design& d, const ResultsTable& table);

// The design file's name without its folders, for the picture's title.
std::string PictureTitle(const std::string& path);

} // namespace vitraro
