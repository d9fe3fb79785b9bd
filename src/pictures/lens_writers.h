// The lens layout written out: as an SVG document, and as Unicode text for
// a terminal. Both only map the layout's millimetres to their own units.
#pragma once

#include <string>

#include "pictures/lens_layout.h"
#include "pictures/text_canvas.h"

namespace vitraro {

std::string LensSvg(const LensPicture& picture, const std::string& title);

// As wide as the terminal, as tall as the lens's proportions need (within
// the terminal's rows); the text lines follow the drawing.
std::string LensText(const LensPicture& picture, const std::string& title, const TerminalShape& terminal);

} // namespace vitraro
