// Words read with letters of either case alike: lower case, the edit
// distance of two words and the word a mistyped one stands for.
#include "text/letter_case.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vitraro {
namespace {

TEST(LetterCase, EditDistanceCountsInsertionsDeletionsSubstitutionsAndSwaps) {
  const struct {
    const char* a;
    const char* b;
    std::size_t distance;
  } cases[] = {
      {"", "", 0},          {"width", "width", 0},  {"WIDTH", "width", 0}, {"widht", "width", 1},
      {"wdth", "width", 1}, {"widthh", "width", 1}, {"wodth", "width", 1}, {"focl", "focal", 1},
      {"", "efl", 3},       {"abc", "cab", 2},      {"sweep", "table", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

TEST(LetterCase, TheNearestWordIsCloseOrNone) {
  const std::vector<std::string> goals = {"efl", "bfd", "ffd", "focal", "fno"};
  const struct {
    const char* word;
    std::optional<std::string> nearest;
  } cases[] = {
      {"focl", "focal"},     {"bdf", "bfd"}, {"EFL", "efl"},     {"fnum", std::nullopt},
      {"xyz", std::nullopt}, {"fn", "fno"},  {"", std::nullopt}, {"efl", "efl"},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestWord(c.word, goals), c.nearest) << c.word;
}

} // namespace
} // namespace vitraro
