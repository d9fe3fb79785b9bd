// A character grid for pictures in the terminal: each cell holds a 2x4
// block of braille dots or one character written over it, and a colour.
// Dot coordinates run from the top left, x to the right, y downwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/colour.h"

namespace vitraro {

// What colours the terminal shows.
enum class ColourMode { None, Basic, Palette, TrueColour };

// The terminal a picture is drawn for.
struct TerminalShape {
  int columns = 80;
  int rows = 24;
  ColourMode colour = ColourMode::None;
};

class TextCanvas {
public:
  TextCanvas(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int DotsWide() const { return 2 * columns_; }
  int DotsHigh() const { return 4 * rows_; }

  // Dots outside the canvas are dropped.
  void Dot(int x, int y, std::optional<Colour> colour = std::nullopt);
  // The dots of the straight line between two dot positions.
  void Line(double x0, double y0, double x1, double y1, std::optional<Colour> colour = std::nullopt);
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
  int columns_, rows_;
  std::vector<Cell> cells_;
};

// The characters of a UTF-8 text, one string per code point.
std::vector<std::string> Characters(std::string_view text);

// The escape sequence that sets the colour for the mode ("" for None).
std::string ColourEscape(Colour c, ColourMode mode);
inline constexpr std::string_view kColourReset = "\x1b[0m";

} // namespace vitraro
