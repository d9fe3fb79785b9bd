// The heaviest sweep of the benchmarks, pinned byte for byte: the results
// file, the screen it leaves and the design file of its design, against
// figures recorded from the program before its sweep was made faster.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dialogue/focal_run.h"
#include "files/design_file.h"
#include "heaviest_sweep.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;

// 64-bit FNV-1a of the bytes.
std::uint64_t Fingerprint(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

long CountLines(const std::string& bytes) {
  long lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return lines;
}

class HeaviestSweepTest : public testing::DialogueTest {
protected:
  ScratchDirectory dir;
};

TEST_F(HeaviestSweepTest, ResultsFileAndScreenAsRecorded) {
  heaviest::FillHeaviestSweep(d);
  const std::string results = dir / "results.txt";
  keys.Answer({results});
  CalculateFocalDistance(s);
  EXPECT_EQ(keys.KeysLeft(), 0u);

  const std::string bytes = ReadFile(results);
  EXPECT_EQ(CountLines(bytes), heaviest::kResultsLines);
  EXPECT_EQ(bytes.size(), 359246u);
  EXPECT_EQ(Fingerprint(bytes), 0xcb4936b86b8ec1bcull) << std::hex << Fingerprint(bytes);
  // The first evaluation and the last, as they stand in the file.
  EXPECT_EQ(bytes.substr(0, 120), ".0000005,2.01\r\n.0000005,.01\r\n.0000005,-2.8\r\n.1347938\r\n"
                                  ".0000005,2.019999999776482\r\n.0000005,.01\r\n.0000005,-2.8\r\n.1348893\r");
  EXPECT_EQ(bytes.substr(bytes.size() - 120),
            "0000007,2.099999997988343\r\n.0000007,.02\r\n.0000007,-2.9\r\n.1040733\r\n"
            ".0000007,2.11\r\n.0000007,.02\r\n.0000007,-2.9\r\n.1041521\r\n");

  // The last evaluation's five lines, left on rows 10 to 14.
  EXPECT_EQ(Text(), std::string(9, '\n') + "System( 1 , 1 )=-.3800751646426008\n"
                                           "System( 1 , 2 )=-3.894141630356652\n"
                                           "System( 2 , 1 )= .2172103609873924\n"
                                           "System( 2 , 2 )=-.4055831716317303\n"
                                           "Determinant of system matrix= .9999999999999994");
  EXPECT_EQ(s.console.screen().Row(), 15);
  EXPECT_EQ(s.console.screen().Column(), 1);
}

TEST_F(HeaviestSweepTest, DesignFileAsRecorded) {
  heaviest::FillHeaviestSweep(d);
  const std::string path = dir / "design.txt";
  WriteDesignFile(path, d);
  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.size(), 5062u);
  EXPECT_EQ(Fingerprint(bytes), 0xbc0ba9c8e592aca4ull) << std::hex << Fingerprint(bytes);
}

} // namespace
} // namespace vitraro
