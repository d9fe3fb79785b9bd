// The plot layout written out: as an SVG document, and as braille curves
// with box-drawn axes for a terminal.
#pragma once

#include <string>

#include "pictures/plot_layout.h"
#include "pictures/text_canvas.h"

namespace vitraro {

std::string PlotSvg(const Plot& plot, const std::string& title);

std::string PlotText(const Plot& plot, const std::string& title, const TerminalShape& terminal);

} // namespace vitraro
