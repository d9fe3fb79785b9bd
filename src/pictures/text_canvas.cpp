#include "pictures/text_canvas.h"

#include "pictures/geometry.h"

#include <algorithm>
#include <cmath>

namespace vitraro {

namespace {

// The bit of each dot of a braille cell, by column and row.
constexpr unsigned char kDotBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

std::string Utf8(unsigned code) {
  std::string s;
  if (code < 0x80) {
    s += static_cast<char>(code);
  } else if (code < 0x800) {
    s += static_cast<char>(0xC0 | (code >> 6));
    s += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (code >> 12));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
  }
  return s;
}

} // namespace

std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string ColourEscape(Colour c, ColourMode mode) {
  switch (mode) {
    case ColourMode::None: return "";
    case ColourMode::TrueColour:
      return "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b) + "m";
    case ColourMode::Palette: {
      auto level = [](unsigned char v) { return (v * 5 + 127) / 255; };
      return "\x1b[38;5;" + std::to_string(16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b)) + "m";
    }
    case ColourMode::Basic: {
      // The eight colours: a channel counts when it is near the strongest.
      const int top = std::max({c.r, c.g, c.b});
      if (top < 64) return "\x1b[39m";
      const int code = (c.r >= 0.7 * top) + 2 * (c.g >= 0.7 * top) + 4 * (c.b >= 0.7 * top);
      return "\x1b[" + std::to_string(30 + code) + "m";
    }
  }
  return "";
}

TextCanvas::TextCanvas(int columns, int rows)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)), cells_(static_cast<std::size_t>(columns_) * rows_) {}

TextCanvas::Cell* TextCanvas::At(int column, int row) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
  return &cells_[static_cast<std::size_t>(row) * columns_ + column];
}

bool TextCanvas::Empty(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return false;
  const Cell& c = cells_[static_cast<std::size_t>(row) * columns_ + column];
  return c.dots == 0 && c.character.empty();
}

void TextCanvas::Dot(int x, int y, std::optional<Colour> colour) {
  if (x < 0 || y < 0) return;
  Cell* c = At(x / 2, y / 4);
  if (!c) return;
  c->dots |= kDotBits[x % 2][y % 4];
  if (colour) c->colour = colour;
}

void TextCanvas::Line(double x0, double y0, double x1, double y1, std::optional<Colour> colour) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  // Only the part over the canvas is drawn.
  const std::vector<Polyline> inside = ClipToFrame({{x0, y0}, {x1, y1}}, {-1, DotsWide() + 1.0, -1, DotsHigh() + 1.0});
  if (inside.empty()) return;
  x0 = inside[0].front().x, y0 = inside[0].front().y, x1 = inside[0].back().x, y1 = inside[0].back().y;
  const double span = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
  const int steps = std::max(1, static_cast<int>(std::ceil(std::min(span, 1e5))));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    Dot(static_cast<int>(std::lround(x0 + t * (x1 - x0))), static_cast<int>(std::lround(y0 + t * (y1 - y0))), colour);
  }
}

void TextCanvas::Put(int column, int row, std::string_view character, std::optional<Colour> colour) {
  Cell* c = At(column, row);
  if (!c) return;
  c->character = std::string(character);
  c->colour = colour;
}

void TextCanvas::Write(int column, int row, std::string_view text, std::optional<Colour> colour) {
  for (const std::string& ch : Characters(text)) Put(column++, row, ch, colour);
}

std::string TextCanvas::Render(ColourMode mode) const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    std::string line;
    std::size_t kept = 0; // the length up to the last cell that is not blank
    std::optional<Colour> current;
    for (int col = 0; col < columns_; ++col) {
      const Cell& c = cells_[static_cast<std::size_t>(r) * columns_ + col];
      const std::string glyph = !c.character.empty() ? c.character : c.dots ? Utf8(0x2800 + c.dots) : " ";
      if (mode != ColourMode::None && glyph != " " && c.colour != current) {
        line += c.colour ? ColourEscape(*c.colour, mode) : std::string(kColourReset);
        current = c.colour;
      }
      line += glyph;
      if (glyph != " ") kept = line.size();
    }
    line.resize(kept);
    if (current) line += kColourReset;
    out += line + "\n";
  }
  return out;
}

} // namespace vitraro
