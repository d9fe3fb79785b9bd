/*
 * Drives the 24 by 80 Screen directly and checks where text lands, with rows and columns counted
 * from 1. PutItem moves an item that does not fit to the next row, while PutText writes on from
 * the cursor. LineEnd goes down one row and scrolls at the bottom.
 */
#include <gtest/gtest.h>

#include "console/screen.h"

namespace vitraro {
namespace {

TEST(Screen, AnItemThatDoesNotFitStartsOnTheNextRow) {
  Screen s;
  s.MoveCursor(3, 75);
  s.PutItem("abcdef"); // 74 + 6 = 80: fits
  EXPECT_EQ(s.TrimmedRow(3), std::string(74, ' ') + "abcdef");
  // Column 81 marks a full row: the cursor goes down only with the next output or line end.
  EXPECT_EQ(s.Column(), 81);
  s.PutItem("x"); // at the right edge: next row
  EXPECT_EQ(s.TrimmedRow(4), "x");

  Screen t;
  t.MoveCursor(1, 76);
  t.PutItem("abcdef"); // 75 + 6 > 80
  EXPECT_EQ(t.TrimmedRow(1), "");
  EXPECT_EQ(t.TrimmedRow(2), "abcdef");
}

TEST(Screen, AnItemAtColumnOneIsNeverPrecededByALineEndAndLongTextContinues) {
  Screen s;
  s.MoveCursor(5, 1);
  const std::string longText(100, 'a');
  s.PutItem(longText);
  // Rows 5 and 6, nothing else.
  EXPECT_EQ(s.Text(), std::string(4, '\n') + std::string(80, 'a') + "\n" + std::string(20, 'a'));
  EXPECT_EQ(s.Row(), 6);
  EXPECT_EQ(s.Column(), 21);
}

TEST(Screen, ALineEndBelowRow24ScrollsUp) {
  Screen s;
  s.PutText("top");
  s.MoveCursor(24, 1);
  s.PutText("bottom");
  s.LineEnd();
  EXPECT_EQ(s.Row(), 24);
  EXPECT_EQ(s.Column(), 1);
  // "top" scrolled away: "bottom" on row 23 is all that is left.
  EXPECT_EQ(s.Text(), std::string(22, '\n') + "bottom");
}

TEST(Screen, ALineEndAtTheRightEdgeMovesOneRowOnly) {
  Screen s;
  s.PutText(std::string(80, 'b'));
  // The cursor still waits behind column 80, so this ends row 1 and adds no blank row.
  s.LineEnd();
  s.PutText("c");
  EXPECT_EQ(s.TrimmedRow(2), "c");
}

TEST(Screen, ClearAndMoveCursor) {
  Screen s;
  s.PutText("abc");
  s.Clear();
  EXPECT_EQ(s.TrimmedRow(1), "");
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
  s.MoveCursor(10, 5);
  s.PutText("x");
  EXPECT_EQ(s.RowText(10).substr(0, 6), "    x ");
}

} // namespace
} // namespace vitraro
