/*
 * Keeps the character grid, its cursor and a version number that grows with each change. Writing
 * in the last column leaves the cursor at column 81, and the move to the next row waits until more
 * text comes. A full row therefore causes no blank line or early scroll by itself.
 */
#include "console/screen.h"

#include <algorithm>

namespace vitraro {

void Screen::Clear() {
  for (auto& row : cells_) row.fill(' ');
  row_ = 1;
  column_ = 1;
  ++version_;
}

void Screen::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  ++version_;
}

void Screen::ScrollUp() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(' ');
  ++version_;
}

// On the last row the grid moves up instead and the cursor stays on row 24.
void Screen::LineEnd() {
  column_ = 1;
  if (row_ < kRows)
    ++row_;
  else
    ScrollUp();
  ++version_;
}

void Screen::PutChar(char c) {
  if (column_ > kColumns) LineEnd();
  cells_[row_ - 1][column_ - 1] = c;
  ++column_;
  ++version_;
}

// Five characters at column 79: two fill the row, three go to the next, and the cursor ends at
// column 4.
void Screen::PutText(std::string_view text) {
  // A row's worth at a time: what fits before the right edge, then a line end.
  while (!text.empty()) {
    if (column_ > kColumns) LineEnd();
    // column_ is at most kColumns here: the difference is small and positive.
    // NOLINTNEXTLINE(bugprone-misplaced-widening-cast)
    const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    const std::size_t part = std::min(room, text.size());
    std::copy_n(text.data(), part, cells_[row_ - 1].begin() + (column_ - 1));
    column_ += static_cast<int>(part);
    ++version_;
    text.remove_prefix(part);
  }
}

void Screen::PutItem(std::string_view text) {
  // At column 75, six characters end exactly at 80 and stay; seven would reach 81 and start a new
  // row.
  if (column_ != 1 && column_ - 1 + static_cast<int>(text.size()) > kColumns) LineEnd();
  PutText(text);
}

void Screen::SetCell(int row, int column, char c) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  cells_[row - 1][column - 1] = c;
  ++version_;
}

std::string Screen::RowText(int row) const { return std::string(cells_[row - 1].begin(), cells_[row - 1].end()); }

std::string Screen::TrimmedRow(int row) const {
  std::string text = RowText(row);
  // In a blank row the search returns npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Screen::Text() const {
  int last = 0;
  for (int r = 1; r <= kRows; ++r)
    if (!TrimmedRow(r).empty()) last = r;
  std::string text;
  for (int r = 1; r <= last; ++r) {
    text += TrimmedRow(r);
    if (r < last) text += "\n";
  }
  return text;
}

} // namespace vitraro
