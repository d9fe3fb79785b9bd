#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "glasses/glass.h"

namespace vitraro {
namespace {

std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

double Read(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// The catalogue the program holds is the table data/glasses.tsv, read here
// as text line by line: the same glasses in the same order, every number the
// double std::from_chars reads from its decimal, to the last bit.
TEST(ShippedGlasses, AreTheTableReadAsText) {
  std::ifstream table(std::string(VITRARO_TEST_DATA) + "/../data/glasses.tsv");
  ASSERT_TRUE(table) << "data/glasses.tsv";
  const std::vector<Glass>& glasses = ShippedGlasses();
  std::size_t at = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    ASSERT_LT(at, glasses.size());
    const Glass& g = glasses[at++];
    const std::vector<std::string> f = TabFields(line);
    ASSERT_GE(f.size(), 9u);
    EXPECT_EQ(g.maker, f[0]);
    EXPECT_EQ(g.name, f[1]);
    EXPECT_EQ(g.formula, f[2] == "sellmeier" ? DispersionFormula::Sellmeier : DispersionFormula::Schott);
    EXPECT_TRUE(f[2] == "sellmeier" || f[2] == "schott");
    EXPECT_EQ(g.shortest, Read(f[3]) * 1e-6);
    EXPECT_EQ(g.longest, Read(f[4]) * 1e-6);
    EXPECT_EQ(g.nd, Read(f[5]));
    EXPECT_EQ(g.vd, Read(f[6]));
    std::vector<double> coefficients;
    for (std::size_t i = 7; i < f.size(); ++i) coefficients.push_back(Read(f[i]));
    EXPECT_EQ(g.coefficients, coefficients);
    EXPECT_EQ(g.dialogueChoice, 0);
    EXPECT_FALSE(g.approximate);
  }
  EXPECT_EQ(at, glasses.size());
}

} // namespace
} // namespace vitraro
