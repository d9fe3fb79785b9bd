#include "pictures/text_canvas.h"

#include "pictures/geometry.h"
#include "text/unicode.h"

#include <algorithm>
#include <cmath>

namespace vitraro {

namespace {

// The bit of each dot of a braille cell, by column and row.
constexpr unsigned char kDotBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

std::string Utf8(char32_t code) {
  std::string s;
  AppendUtf8(s, code);
  return s;
}

} // namespace

std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8Length(text[i]);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

namespace {

// The bytes of the escape sequence or the UTF-8 character at `at`.
std::size_t UnitLength(std::string_view text, std::size_t at) {
  if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
    std::size_t end = at + 2;
    while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
    return std::min(end + 1, text.size()) - at;
  }
  return std::min(Utf8Length(text[at]), text.size() - at);
}

bool Escape(std::string_view unit) { return unit.size() > 1 && unit[0] == '\x1b'; }

} // namespace

int DisplayWidth(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); i += UnitLength(text, i))
    width += !Escape(text.substr(i, UnitLength(text, i)));
  return width;
}

std::vector<std::string> WrapText(std::string_view text, int columns, CharacterSet characters) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string gap(text.substr(at, start - at)), word(text.substr(start, end - start));
    at = end;
    if (!line.empty() && DisplayWidth(line) + DisplayWidth(gap) + DisplayWidth(word) <= columns) {
      line += gap + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = FitText(word, columns, characters);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string FitText(std::string_view text, int columns, CharacterSet characters) {
  if (DisplayWidth(text) <= columns) return std::string(text);
  const std::string ellipsis = characters == CharacterSet::Ascii ? "..." : "…";
  const int room = columns - DisplayWidth(ellipsis);
  std::string kept;
  bool coloured = false;
  for (std::size_t i = 0, width = 0; i < text.size(); i += UnitLength(text, i)) {
    const std::string_view unit = text.substr(i, UnitLength(text, i));
    if (Escape(unit)) {
      coloured = true;
    } else if (static_cast<int>(width++) >= room) {
      break;
    }
    kept += unit;
  }
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return kept + ellipsis + (coloured ? std::string(kColourReset) : "");
}

std::string FlowItems(const std::vector<std::string>& items, int columns, CharacterSet characters) {
  std::string out, line;
  for (const std::string& whole : items) {
    const std::string item = FitText(whole, columns, characters);
    if (!line.empty() && DisplayWidth(line) + 3 + DisplayWidth(item) > columns) out += line + "\n", line.clear();
    line += (line.empty() ? "" : "   ") + item;
  }
  return line.empty() ? out : out + line + "\n";
}

std::string Swatch(const LineStyle& style, Colour colour, const TerminalShape& terminal) {
  if (style.dashes.empty() && terminal.colour != ColourMode::None && terminal.characters == CharacterSet::Unicode)
    return ColourEscape(colour, terminal.colour) + "━━" + std::string(kColourReset);
  TextCanvas sample(4, 1, terminal.characters);
  sample.Line(0, 1, 7, 1, {colour, style.dashes, style.ascii});
  std::string drawn = sample.Render(terminal.colour);
  drawn.pop_back(); // the line end
  return drawn + std::string(static_cast<std::size_t>(4 - DisplayWidth(drawn)), ' ');
}

std::vector<LineStyle> LineStyles(const std::vector<Colour>& colours, ColourMode mode) {
  // Solid, dashed, dotted, dash-dotted; in ASCII eight characters, none of
  // them one that axes and outlines are drawn with.
  static constexpr LineStyle kUnicode[] = {{"", "◆"}, {"111000", "●"}, {"10", "▲"}, {"11110010", "■"}};
  static constexpr char kAscii[] = {'*', 'o', 'x', '#', '@', '%', '&', '$'};
  std::vector<LineStyle> styles;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::size_t alike = 0;
    for (std::size_t j = 0; j < i; ++j) alike += ColourEscape(colours[j], mode) == ColourEscape(colours[i], mode);
    LineStyle style = kUnicode[alike % std::size(kUnicode)];
    style.ascii = kAscii[alike % std::size(kAscii)];
    styles.push_back(style);
  }
  return styles;
}

std::string ColourEscape(Colour c, ColourMode mode) {
  switch (mode) {
  case ColourMode::None:
    return "";
  case ColourMode::TrueColour:
    return "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b) + "m";
  case ColourMode::Palette: {
    auto level = [](unsigned char v) { return (v * 5 + 127) / 255; };
    return "\x1b[38;5;" + std::to_string(16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b)) + "m";
  }
  case ColourMode::Basic: {
    // The eight colours: a channel counts when it is near the strongest.
    // Dark colours and greys (all three channels alike) are shown in the
    // terminal's own colour: its white would vanish on a light background.
    const int top = std::max({c.r, c.g, c.b});
    const int code = (c.r >= 0.7 * top) + 2 * (c.g >= 0.7 * top) + 4 * (c.b >= 0.7 * top);
    if (top < 64 || code == 7) return "\x1b[39m";
    return "\x1b[" + std::to_string(30 + code) + "m";
  }
  }
  return "";
}

TextCanvas::TextCanvas(int columns, int rows, CharacterSet characters)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)), characters_(characters),
      cells_(static_cast<std::size_t>(columns_) * rows_) {}

TextCanvas::Cell* TextCanvas::At(int column, int row) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
  return &cells_[static_cast<std::size_t>(row) * columns_ + column];
}

bool TextCanvas::Empty(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return false;
  const Cell& c = cells_[static_cast<std::size_t>(row) * columns_ + column];
  return c.dots == 0 && c.character.empty();
}

void TextCanvas::Dot(int x, int y, const Pen& pen) {
  if (x < 0 || y < 0) return;
  Cell* c = At(x / 2, y / 4);
  if (!c) return;
  if (characters_ == CharacterSet::Ascii)
    c->character = std::string(1, pen.ascii ? pen.ascii : '.');
  else
    c->dots |= kDotBits[x % 2][y % 4];
  if (pen.colour) c->colour = pen.colour;
}

void TextCanvas::Segment(double x0, double y0, double x1, double y1, const Pen& pen, std::size_t& step) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  // Only the part over the canvas is drawn.
  const std::vector<Polyline> inside = ClipToFrame({{x0, y0}, {x1, y1}}, {-1, DotsWide() + 1.0, -1, DotsHigh() + 1.0});
  if (inside.empty()) return;
  x0 = inside[0].front().x, y0 = inside[0].front().y, x1 = inside[0].back().x, y1 = inside[0].back().y;
  Pen drawn = pen;
  if (!drawn.ascii) {
    // The character nearest the line's direction, cells being twice as tall
    // as they are wide.
    const double dx = std::fabs(x1 - x0), dy = std::fabs(y1 - y0);
    drawn.ascii = dy < 0.7 * dx ? '-' : dy > 3 * dx ? '|' : (x1 - x0) * (y1 - y0) < 0 ? '/' : '\\';
  }
  const double span = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
  const int steps = std::max(1, static_cast<int>(std::ceil(std::min(span, 1e5))));
  // A segment that goes on from another leaves out the dot they share.
  for (int i = step > 0 ? 1 : 0; i <= steps; ++i, ++step) {
    // On ASCII each line has a character of its own and is drawn whole.
    if (characters_ == CharacterSet::Unicode && !pen.dashes.empty() && pen.dashes[step % pen.dashes.size()] != '1')
      continue;
    const double t = static_cast<double>(i) / steps;
    Dot(static_cast<int>(std::lround(x0 + t * (x1 - x0))), static_cast<int>(std::lround(y0 + t * (y1 - y0))), drawn);
  }
}

void TextCanvas::Line(double x0, double y0, double x1, double y1, const Pen& pen) {
  std::size_t step = 0;
  Segment(x0, y0, x1, y1, pen, step);
}

void TextCanvas::Path(const std::vector<Point>& dots, const Pen& pen) {
  std::size_t step = 0;
  for (std::size_t i = 1; i < dots.size(); ++i) Segment(dots[i - 1].x, dots[i - 1].y, dots[i].x, dots[i].y, pen, step);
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
