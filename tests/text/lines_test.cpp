// A text cut into its numbered lines.
#include "text/lines.h"

#include <string>

#include <gtest/gtest.h>

namespace vitraro {
namespace {

TEST(Lines, EachLineWithItsNumberLessItsLineEnd) {
  const struct {
    std::string_view text;
    const char* lines; // each as number:line|
  } cases[] = {
      {"", ""},
      {"a", "1:a|"},
      {"a\n", "1:a|"},
      {"a\r\nb", "1:a|2:b|"},
      {"a\n\nb\n", "1:a|2:|3:b|"},
      {"\n", "1:|"},
      {"\r\n\r\n", "1:|2:|"},
      {"a\rb\r", "1:a\rb|"},      // a CR within a line is kept, one that ends it goes
      {"a\r\r\nb", "1:a\r|2:b|"}, // one CR before the LF goes
  };
  for (const auto& c : cases) {
    std::string got;
    ForEachLine(c.text, [&](int number, std::string_view line) {
      got += std::to_string(number) + ":" + std::string(line) + "|";
    });
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

} // namespace
} // namespace vitraro
