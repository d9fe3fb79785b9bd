// The place of a run-time error: the group of the code that raises it and the
// source line, in hex.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "model/run_time_error.h"

namespace vitraro {
namespace {

TEST(RunTimeErrorPlace, NamesTheSubsystemAndTheLineInHex) {
  const int line = __LINE__ + 1;
  const RunTimeError e("Overflow");
  const std::string place = e.Place();
  ASSERT_EQ(place.size(), 9u);
  EXPECT_EQ(place[4], ':');
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(std::isxdigit(place[i]) && !std::islower(place[i])) << place;
  EXPECT_EQ(std::stoi(place.substr(5), nullptr, 16), line);
}

} // namespace
} // namespace vitraro
