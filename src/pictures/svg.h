// A self-contained SVG document built element by element: shapes, text kept
// as text (in the generic sans-serif family, no font files), no scripts and
// no links. Coordinates are pixels, y downwards.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "pictures/colour.h"
#include "pictures/geometry.h"

namespace vitraro {

enum class Anchor { Start, Middle, End };

struct Stroke {
  Colour colour = kInk;
  double width = 1;
  std::string dash; // "" solid, else an SVG dash array such as "4 3"
};

class Svg {
public:
  Svg(double width, double height);

  void Line(const Polyline& points, const Stroke& stroke);
  // A closed shape; opacity applies to the fill.
  void Shape(const Polyline& points, Colour fill, double opacity, const Stroke* outline);
  void Circle(Point centre, double radius, Colour fill, const Stroke* outline);
  void Text(Point at, std::string_view text, double size, Anchor anchor = Anchor::Start, Colour colour = kInk,
            bool bold = false);
  // Text running upwards, as the label of a vertical axis.
  void UpwardText(Point at, std::string_view text, double size, Anchor anchor = Anchor::Middle, Colour colour = kInk);
  // The shapes until EndClip are cut to the rectangle.
  void BeginClip(const Frame& pixels);
  void EndClip();

  // The whole document; nothing can be added after it.
  std::string Finish();

private:
  void Points(const Polyline& points);
  std::ostringstream body_;
  double width_, height_;
  int clips_ = 0;
};

// The width in pixels a line of text may take in the generic sans-serif
// family at `size` pixels: a character at most 0.6 of the size wide, 0.68
// bold (the widest figures and lower-case letters of the common faces).
double EstimatedTextWidth(std::string_view text, double size, bool bold = false);

// The text whole where it is at most `width` pixels wide, else cut short in
// its middle at a character, an ellipsis in its place.
std::string ElidedText(std::string_view text, double width, double size, bool bold = false);

// Text with the five characters XML reserves written as entities, and what
// of it is not UTF-8 as U+FFFD (ReplacingBadUtf8).
std::string XmlEscaped(std::string_view text);

} // namespace vitraro
