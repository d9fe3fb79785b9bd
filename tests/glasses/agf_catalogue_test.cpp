#include "glasses/agf_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/utf16_bytes.h"

namespace vitraro {
namespace {

// A catalogue of this project's own, in the makers' format: a Sellmeier glass
// with the coefficients SCHOTT lists for N-BK7, a Schott-formula glass with
// those of the dialogue's BK 7, a Conrady glass, and a glass of the
// Sellmeier 2 formula, which is left out.
const char kCatalogue[] = "CC vitraro test catalogue\r\n"
                          "NM TEST-BK7 2 517642.251 1.5168 64.17 0 1 0\r\n"
                          "GC N-BK7's Sellmeier coefficients\r\n"
                          "ED 7.1 8.3 2.51 0 0\r\n"
                          "CD 1.03961212 6.00069867E-03 0.231792344 2.00179144E-02 1.01046945 103.560653 0 0 0 0\r\n"
                          "TD 1.86E-06 1.31E-08 -1.37E-11 4.34E-07 6.27E-10 0.17 20\r\n"
                          "OD 1 1 0 2 1 2.3\r\n"
                          "LD 0.3 2.5\r\n"
                          "IT 0.3 0.05 10\r\n"
                          "NM OLD-BK7 1 517642 1.5168 64.17 0 0\r\n"
                          "CD 2.2718928 -1.0108077E-02 1.0592509E-02 2.0816965E-04 -7.6472538E-06 4.9240991E-07\r\n"
                          "LD 0.365 1.014\r\n"
                          "NM TWO 4 500000 1.5 50 0 0\r\n"
                          "CD 1 2 3 4 5\r\n"
                          "NM CON 5 500600 1.5 60 0 0\r\n"
                          "CD 1.49 0.005 0.0001\r\n";

using testing::Utf16Bytes;

// In UTF-16 a surrogate pair is one character and a surrogate standing
// alone becomes U+FFFD, the catalogue read on.
TEST(AgfCatalogue, Utf16CharactersBeyondAsciiInAGlassName) {
  const struct {
    std::u16string name;
    std::string utf8;
  } cases[] = {
      {u"A\x00E9", "A\xC3\xA9"},
      {u"A\xD83D\xDE00", "A\xF0\x9F\x98\x80"},
      {u"A\xD800z", "A\xEF\xBF\xBDz"},
      {u"A\xDC00\xD800", "A\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
      const std::u16string text = u"NM " + c.name +
                                  u" 2 0 1.5 50\r\nCD 1 0 0 0 0 0\r\nNM Z 2 0 1.5 50\r\nCD 1 0 0 0 0 0\r\n";
      const AgfCatalogue catalogue = ReadAgfCatalogue(Utf16Bytes(text, order), "T");
      ASSERT_EQ(catalogue.glasses.size(), 2u);
      EXPECT_EQ(catalogue.glasses[0].name, c.utf8);
      EXPECT_EQ(catalogue.glasses[1].name, "Z");
    }
  }
}

TEST(AgfCatalogue, ReadsTheGlassesOfEachFormulaItReads) {
  const AgfCatalogue c = ReadAgfCatalogue(kCatalogue, "TESTCAT");
  ASSERT_EQ(c.glasses.size(), 3u);
  ASSERT_EQ(c.notes.size(), 1u);
  EXPECT_EQ(c.notes[0], "line 13: glass TWO: the Sellmeier 2 formula (4) is not read; the glass is left out");
  const Glass& bk7 = c.glasses[0];
  EXPECT_EQ(bk7.name, "TEST-BK7");
  EXPECT_EQ(bk7.maker, "TESTCAT");
  EXPECT_EQ(bk7.formula, DispersionFormula::Sellmeier);
  EXPECT_EQ(bk7.nd, 1.5168);
  EXPECT_EQ(bk7.vd, 64.17);
  EXPECT_DOUBLE_EQ(bk7.shortest, 0.3e-6);
  EXPECT_DOUBLE_EQ(bk7.longest, 2.5e-6);
  // The published nd and vd of N-BK7 come back from its coefficients.
  const Double nd = IndexAt(bk7, kLineD);
  EXPECT_NEAR(nd, 1.5168, 1e-5);
  EXPECT_NEAR((nd - 1) / (IndexAt(bk7, kLineF) - IndexAt(bk7, kLineC)), 64.17, 0.02);
  // The Schott formula in double precision against the dialogue's BK 7 at
  // its listed indices (656.3, 589.3, 486.1 nm).
  const Glass& old = c.glasses[1];
  EXPECT_EQ(old.formula, DispersionFormula::Schott);
  EXPECT_NEAR(IndexAt(old, 656.3e-9), 1.514322, 1e-6);
  EXPECT_NEAR(IndexAt(old, 589.3e-9), 1.516727, 1e-6);
  EXPECT_NEAR(IndexAt(old, 486.1e-9), 1.522379, 1e-6);
  // Conrady: n = c0 + c1 / L + c2 / L^3.5, without LD valid everywhere.
  const Glass& con = c.glasses[2];
  EXPECT_EQ(con.formula, DispersionFormula::Conrady);
  EXPECT_NEAR(IndexAt(con, 0.5e-6), 1.49 + 0.005 / 0.5 + 0.0001 / std::pow(0.5, 3.5), 1e-15);
  EXPECT_TRUE(Covers(con, 10e-6));
}

TEST(AgfCatalogue, Utf16OfEitherByteOrderAndUtf8WithItsMark) {
  const AgfCatalogue plain = ReadAgfCatalogue(kCatalogue, "T");
  for (const std::string& bytes :
       {Utf16Bytes(kCatalogue, ByteOrder::LittleEndian), Utf16Bytes(kCatalogue, ByteOrder::BigEndian),
        "\xEF\xBB\xBF" + std::string(kCatalogue)}) {
    const AgfCatalogue c = ReadAgfCatalogue(bytes, "T");
    ASSERT_EQ(c.glasses.size(), plain.glasses.size());
    for (std::size_t i = 0; i < c.glasses.size(); ++i) {
      EXPECT_EQ(c.glasses[i].name, plain.glasses[i].name);
      EXPECT_EQ(c.glasses[i].coefficients, plain.glasses[i].coefficients);
    }
  }
}

// The formulas by number: each against its closed form at 0.6 um.
TEST(AgfCatalogue, EachFormulaByItsNumber) {
  const double L = 0.6, L2 = L * L;
  struct Case {
    int number;
    const char* coefficients;
    double index;
  };
  const Case cases[] = {
      {3, "1.5 0.01 0.001 -0.002 0.0001 -0.00001",
       1.5 + 0.01 / (L2 - 0.028) + 0.001 / ((L2 - 0.028) * (L2 - 0.028)) - 0.002 * L2 + 0.0001 * L2 * L2 -
           0.00001 * L2 * L2 * L2},
      {6, "1 0.006 0.2 0.02 1 100 0.01 0.1",
       std::sqrt(1 + L2 / (L2 - 0.006) + 0.2 * L2 / (L2 - 0.02) + L2 / (L2 - 100) + 0.01 * L2 / (L2 - 0.1))},
      {7, "2.3 0.01 0.02 0.01", std::sqrt(2.3 + 0.01 / (L2 - 0.02) - 0.01 * L2)},
      {8, "1.2 1.1 0.02 0.01", std::sqrt(1.2 + 1.1 * L2 / (L2 - 0.02) - 0.01 * L2)},
      {9, "1.1 1.2 0.01 0.5 90", std::sqrt(1.1 + 1.2 * L2 / (L2 - 0.01) + 0.5 * L2 / (L2 - 90))},
      {10, "2.2 -0.01 0.01 1e-4 -1e-5 1e-6 1e-7 1e-8",
       std::sqrt(2.2 - 0.01 * L2 + 0.01 / L2 + 1e-4 / std::pow(L2, 2) - 1e-5 / std::pow(L2, 3) +
                 1e-6 / std::pow(L2, 4) + 1e-7 / std::pow(L2, 5) + 1e-8 / std::pow(L2, 6))},
      {12, "2.2 -0.01 0.01 1e-4 -1e-5 1e-6 1e-3 1e-4",
       std::sqrt(2.2 - 0.01 * L2 + 0.01 / L2 + 1e-4 / std::pow(L2, 2) - 1e-5 / std::pow(L2, 3) +
                 1e-6 / std::pow(L2, 4) + 1e-3 * L2 * L2 + 1e-4 * std::pow(L2, 3))},
  };
  for (const Case& c : cases) {
    const std::string text = "NM G " + std::to_string(c.number) + " 0 1.5 50\nCD " + c.coefficients + "\n";
    const AgfCatalogue catalogue = ReadAgfCatalogue(text, "T");
    ASSERT_EQ(catalogue.glasses.size(), 1u) << c.number;
    EXPECT_NEAR(IndexAt(catalogue.glasses[0], L * 1e-6), c.index, 1e-13) << c.number;
  }
}

TEST(AgfCatalogue, RefusalsNameTheLineAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"CD 1 2 3\n", "line 1: CD before any NM"},
      {"CC x\nNM A 2 0 1.5\n", "line 2: NM needs a name, a formula number, a glass code, nd and vd"},
      {"NM A two 0 1.5 50\n", "line 1: the formula number \"two\" is not a number"},
      {"NM A 14 0 1.5 50\nCD 1\n", "line 1: glass A: formula 14 is none of the formulas 1 to 13"},
      {"NM A 2.5 0 1.5 50\n", "line 1: glass A: formula 2.5 is none of the formulas 1 to 13"},
      {"NM A 2 0 1.5 50\nNM B 2 0 1.5 50\nCD 1 0 0 0 0 0\n", "line 1: glass A has no CD line"},
      {"NM A 2 0 1.5 50\nCD 1 0.01 1\n", "line 2: glass A: its formula needs 6 coefficients, CD has 3"},
      {"NM A 2 0 1.5 50\nCD 1 0.01 1 0 0 x\n", "line 2: a coefficient \"x\" is not a number"},
      {"NM A 2 0 nan 50\n", "line 1: nd \"nan\" is not a number"},
      {"NM A 2 0 1.5 50\nCD 1 0 0 0 0 0\nLD 2 1\n", "line 3: LD's wavelengths are not a range"},
      {"CC only comments\n", "no glass (no NM line)"},
      {"\xFF\xFEN", "UTF-16 text of an odd number of bytes"},
      {"\xFE\xFFN", "UTF-16 text of an odd number of bytes"},
  };
  for (const Case& c : cases) {
    try {
      ReadAgfCatalogue(c.text, "T");
      ADD_FAILURE() << c.text << ": read";
    } catch (const UserError& refusal) {
      EXPECT_EQ(refusal.Kind(), UserErrorKind::Catalogue);
      EXPECT_EQ(std::string(refusal.what()), c.message);
    }
  }
}

} // namespace
} // namespace vitraro
