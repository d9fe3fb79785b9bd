// A character grid for pictures in the terminal: each cell holds a 2x4
// block of braille dots or one character written over it, and a colour.
// Dot coordinates run from the top left, x to the right, y downwards. On an
// ASCII canvas the dots keep their places, and a cell a line passes through
// shows a plain character instead of braille.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/colour.h"
#include "pictures/geometry.h"

namespace vitraro {

// What colours the terminal shows.
enum class ColourMode { None, Basic, Palette, TrueColour };

// What characters the terminal shows: Unicode (braille, box drawing) or
// only ASCII.
enum class CharacterSet { Unicode, Ascii };

// The terminal a picture is drawn for.
struct TerminalShape {
  int columns = 80;
  int rows = 24;
  ColourMode colour = ColourMode::None;
  CharacterSet characters = CharacterSet::Unicode;
};

// How a line is drawn: its colour, its dashes, and the character of its
// cells on an ASCII canvas.
struct Pen {
  std::optional<Colour> colour;
  // Along the line, a dot drawn for each '1' and left out for each '0',
  // over and over; empty for a solid line. ASCII lines are solid.
  std::string_view dashes;
  // 0: a character that follows the line's direction ('-', '|', '/', '\').
  char ascii = 0;
};

// What tells one wavelength's lines from another's where colour cannot: the
// dashes of its curves, the mark of its focal point, and its character on
// an ASCII canvas.
struct LineStyle {
  std::string_view dashes;
  std::string_view mark; // Unicode
  char ascii = '*';
};

// The style of each of several lines in these colours: a line whose colour
// the mode shows unlike every line before it is solid (style 0); one whose
// colour the mode shows like n lines before it takes style n. Without colour
// every line has a style of its own.
std::vector<LineStyle> LineStyles(const std::vector<Colour>& colours, ColourMode mode);

class TextCanvas {
public:
  TextCanvas(int columns, int rows, CharacterSet characters = CharacterSet::Unicode);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int DotsWide() const { return 2 * columns_; }
  int DotsHigh() const { return 4 * rows_; }

  // Dots outside the canvas are dropped.
  void Dot(int x, int y, const Pen& pen = {});
  // The dots of the straight line between two dot positions.
  void Line(double x0, double y0, double x1, double y1, const Pen& pen = {});
  // The dots of the lines through the dot positions in turn, the dashes
  // running on from one line to the next.
  void Path(const std::vector<Point>& dots, const Pen& pen = {});
  // One character (UTF-8) in a cell, in place of its dots.
  void Put(int column, int row, std::string_view character, std::optional<Colour> colour = std::nullopt);
  // A line of text from a cell on; ASCII and single-width characters.
  void Write(int column, int row, std::string_view text, std::optional<Colour> colour = std::nullopt);
  bool Empty(int column, int row) const;

  // The rows, each ended by "\n", trailing blanks dropped, coloured as the
  // mode allows.
  std::string Render(ColourMode mode) const;

private:
  struct Cell {
    unsigned char dots = 0;
    std::string character; // written over the dots when not empty
    std::optional<Colour> colour;
  };
  Cell* At(int column, int row);
  // One segment's dots; `step` counts the dots along the path so far, for
  // its dashes.
  void Segment(double x0, double y0, double x1, double y1, const Pen& pen, std::size_t& step);
  int columns_, rows_;
  CharacterSet characters_;
  std::vector<Cell> cells_;
};

// The characters of a UTF-8 text, one string per code point.
std::vector<std::string> Characters(std::string_view text);

// The columns a text takes on the terminal: one a character, escape
// sequences none.
int DisplayWidth(std::string_view text);

// The text in lines of at most `columns` columns, broken between words (the
// spaces at a break dropped, those between words on a line kept); a word
// wider than a line is cut short, its end an ellipsis ("..." in ASCII).
std::vector<std::string> WrapText(std::string_view text, int columns, CharacterSet characters);

// The text whole when it fits in `columns`, else cut short, its end an
// ellipsis ("..." in ASCII); its escape sequences kept.
std::string FitText(std::string_view text, int columns, CharacterSet characters);

// Items in lines of at most `columns` columns, three spaces apart, each
// line ended by "\n"; an item starts a new line where it would not fit, and
// one wider than a line is cut short (FitText).
std::string FlowItems(const std::vector<std::string>& items, int columns, CharacterSet characters);

// A legend's sample of a line in the style and colour as the terminal
// shows it: "━━" in colour for a solid line, else the line itself drawn four
// cells long.
std::string Swatch(const LineStyle& style, Colour colour, const TerminalShape& terminal);

// The escape sequence that sets the colour for the mode ("" for None). In
// the eight colours, greys take the terminal's own colour for text, which
// shows on a light background as on a dark one.
std::string ColourEscape(Colour c, ColourMode mode);
inline constexpr std::string_view kColourReset = "\x1b[0m";

} // namespace vitraro
