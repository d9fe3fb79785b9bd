// The screen model: an 80x24 character grid and a cursor. Everything the
// program shows is written here; a terminal back end only displays it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vitraro {

class Screen {
public:
  static constexpr int kRows = 24;
  static constexpr int kColumns = 80;

  Screen() { Clear(); }

  // Blank grid, cursor at row 1, column 1.
  void Clear();
  // Places the cursor (row 1..24, column 1..80; out-of-range values are held
  // to the grid).
  void MoveCursor(int row, int column);
  // Writes one character at the cursor; at the right edge (column 81) the
  // character goes to column 1 of the next row first.
  void PutChar(char c);
  void PutText(std::string_view text);
  // An item of the given text: when it does not fit in the room left on the
  // row (and the cursor is not at column 1) it starts on the next row.
  void PutItem(std::string_view text);
  // Column 1 of the next row; below row 24 the grid scrolls up by one row.
  void LineEnd();
  void ScrollUp();

  // Writes a character at a place without moving the cursor (the answer line
  // editor redraws its text with it).
  void SetCell(int row, int column, char c);
  char Cell(int row, int column) const { return cells_[row - 1][column - 1]; }

  int Row() const { return row_; }
  int Column() const { return column_; }
  void SetCursor(int row, int column) {
    row_ = row;
    column_ = column;
    ++version_;
  }

  // Row text, 80 characters, blanks included.
  std::string RowText(int row) const;
  // Row text without trailing blanks.
  std::string TrimmedRow(int row) const;
  // The rows without trailing blanks, joined by "\n", trailing empty rows dropped.
  std::string Text() const;
  // Grows on every change, so a display knows when to draw.
  std::uint64_t Version() const { return version_; }

private:
  std::array<std::array<char, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::uint64_t version_ = 0;
};

} // namespace vitraro
