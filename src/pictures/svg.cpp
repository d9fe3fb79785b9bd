#include "pictures/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pictures/text_canvas.h"
#include "text/unicode.h"

namespace vitraro {

namespace {

// x with two decimals as printf's "%.2f" writes it, trailing zeros dropped.
// std::to_chars writes the same digits at a fraction of printf's cost (a
// picture has thousands of numbers); a number too long for the room is left
// to printf, which cuts it to the room.
std::string Number(double x) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::fixed, 2);
  if (error == std::errc())
    *end = '\0';
  else
    std::snprintf(text, sizeof text, "%.2f", x);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

void StrokeAttributes(std::ostream& out, const Stroke& s) {
  out << " stroke=\"" << Hex(s.colour) << "\" stroke-width=\"" << Number(s.width) << "\"";
  if (!s.dash.empty()) out << " stroke-dasharray=\"" << s.dash << "\"";
}

} // namespace

std::string XmlEscaped(std::string_view text) {
  std::string out;
  // An SVG file is UTF-8, and a title may be a file's name of any bytes.
  for (char c : ReplacingBadUtf8(text)) switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out += c;
    }
  return out;
}

// Whole pixels, so that every renderer makes the canvas the same size.
Svg::Svg(double width, double height) : width_(std::ceil(width)), height_(std::ceil(height)) {}

void Svg::Points(const Polyline& points) {
  body_ << " points=\"";
  for (std::size_t i = 0; i < points.size(); ++i)
    body_ << (i ? " " : "") << Number(points[i].x) << "," << Number(points[i].y);
  body_ << "\"";
}

void Svg::Line(const Polyline& points, const Stroke& stroke) {
  if (points.size() < 2) return;
  body_ << "<polyline fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
  StrokeAttributes(body_, stroke);
  Points(points);
  body_ << "/>\n";
}

void Svg::Shape(const Polyline& points, Colour fill, double opacity, const Stroke* outline) {
  if (points.size() < 3) return;
  body_ << "<polygon fill=\"" << Hex(fill) << "\" fill-opacity=\"" << Number(opacity) << "\"";
  if (outline)
    StrokeAttributes(body_, *outline);
  else
    body_ << " stroke=\"none\"";
  Points(points);
  body_ << "/>\n";
}

void Svg::Circle(Point centre, double radius, Colour fill, const Stroke* outline) {
  body_ << "<circle cx=\"" << Number(centre.x) << "\" cy=\"" << Number(centre.y) << "\" r=\"" << Number(radius)
        << "\" fill=\"" << Hex(fill) << "\"";
  if (outline) StrokeAttributes(body_, *outline);
  body_ << "/>\n";
}

void Svg::Text(Point at, std::string_view text, double size, Anchor anchor, Colour colour, bool bold) {
  static const char* const kAnchors[] = {"start", "middle", "end"};
  body_ << "<text x=\"" << Number(at.x) << "\" y=\"" << Number(at.y) << "\" font-size=\"" << Number(size)
        << "\" text-anchor=\"" << kAnchors[static_cast<int>(anchor)] << "\" fill=\"" << Hex(colour) << "\"";
  if (bold) body_ << " font-weight=\"bold\"";
  body_ << ">" << XmlEscaped(text) << "</text>\n";
}

void Svg::UpwardText(Point at, std::string_view text, double size, Anchor anchor, Colour colour) {
  static const char* const kAnchors[] = {"start", "middle", "end"};
  body_ << "<text x=\"" << Number(at.x) << "\" y=\"" << Number(at.y) << "\" font-size=\"" << Number(size)
        << "\" text-anchor=\"" << kAnchors[static_cast<int>(anchor)] << "\" fill=\"" << Hex(colour)
        << "\" transform=\"rotate(-90 " << Number(at.x) << " " << Number(at.y) << ")\">" << XmlEscaped(text)
        << "</text>\n";
}

void Svg::BeginClip(const Frame& p) {
  const int id = ++clips_;
  body_ << "<clipPath id=\"clip" << id << "\"><rect x=\"" << Number(p.left) << "\" y=\"" << Number(p.bottom)
        << "\" width=\"" << Number(p.Width()) << "\" height=\"" << Number(p.Height()) << "\"/></clipPath>\n";
  body_ << "<g clip-path=\"url(#clip" << id << ")\">\n";
}

void Svg::EndClip() { body_ << "</g>\n"; }

std::string Svg::Finish() {
  std::ostringstream doc;
  doc << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << Number(width_) << "\" height=\""
      << Number(height_) << "\" viewBox=\"0 0 " << Number(width_) << " " << Number(height_)
      << "\" font-family=\"sans-serif\">\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << Number(width_) << "\" height=\"" << Number(height_)
      << "\" fill=\"#ffffff\"/>\n"
      << body_.str() << "</svg>\n";
  return doc.str();
}

double EstimatedTextWidth(std::string_view text, double size, bool bold) {
  return static_cast<double>(Characters(ReplacingBadUtf8(text)).size()) * size * (bold ? 0.68 : 0.6);
}

std::string ElidedText(std::string_view text, double width, double size, bool bold) {
  std::string whole = ReplacingBadUtf8(text);
  if (EstimatedTextWidth(whole, size, bold) <= width) return whole;
  const std::vector<std::string> chars = Characters(whole);
  // The characters that fit with the ellipsis, the first half of them from
  // the text's start, the rest from its end.
  const double each = size * (bold ? 0.68 : 0.6);
  const auto room = static_cast<std::size_t>(std::max(0.0, std::floor(width / each) - 1));
  const std::size_t head = (room + 1) / 2, tail = room - head;
  std::string out;
  for (std::size_t i = 0; i < head && i < chars.size(); ++i) out += chars[i];
  out += "\u2026";
  for (std::size_t i = chars.size() - std::min(tail, chars.size()); i < chars.size(); ++i) out += chars[i];
  return out;
}

} // namespace vitraro
