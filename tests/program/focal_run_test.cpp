#include "dialogue/focal_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "optics/optics_support.h"
#include "program/fatal.h"
#include "program/program.h"
#include "support/dialogue.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

using testing::Block;
using testing::ItemValue;
using testing::ScratchDirectory;

// The single-precision 1e-6 that stands in for a first distance sample of 0.
constexpr Double kSmallestDistance = 9.999999974752427e-07;

// A varied surface ('S') or distance ('D'): its slot and sample count, and
// the sweep counter it is expected to follow: 'i' under option 1, 'b' (inner)
// or 'a' (outer) under option 2, 'C', 'B' or 'A' (innermost to outermost)
// under option 3, '-' when it is never given a sample.
struct Varied {
  char kind;
  int slot;
  Integer count;
  char counter = '-';
};

class FocalRunTest : public ::testing::Test {
protected:
  // Every one of the slot's 101 samples set apart from the others, so that a
  // sample beyond the slot's own count can be told apart.
  void Vary(const Varied& v) { testing::VarySlot(d, v.kind, v.slot, v.count); }

  // The run with the results file named: the message of the run-time error
  // it ends on, or "" when it ends normally. After an error the files are
  // closed as the menu's recovery closes them.
  // Keys scripted before the call come before the file name (the input-ray
  // dialogue); thenKeys scripts those after it.
  std::string RunCatching(const std::function<void()>& thenKeys = {}) {
    keys.Answer({file});
    if (thenKeys) thenKeys();
    try {
      CalculateFocalDistance(s);
    } catch (const RunTimeError& error) {
      s.files.CloseAll();
      return error.Message();
    }
    return "";
  }
  // A run that must end normally and take every key scripted.
  void Run(const std::function<void()>& thenKeys = {}) {
    EXPECT_EQ(RunCatching(thenKeys), "");
    EXPECT_EQ(keys.KeysLeft(), 0u);
    EXPECT_FALSE(s.files.IsOpen(1));
  }

  std::vector<std::string> Lines() const { return testing::ResultLines(file); }
  std::string Rows(int first, int last) const { return testing::ScreenRows(s.console.screen(), first, last); }
  // Row r of the screen as it stood at key wait number i.
  std::string RowAtWait(std::size_t i, int r) const {
    std::istringstream text(keys.screens.at(i));
    std::string line;
    for (int k = 1; k <= r; ++k)
      if (!std::getline(text, line)) return "";
    return line;
  }
  // Rows first..last of that screen, joined by "\n".
  std::string RowsAtWait(std::size_t i, int first, int last) const {
    std::string rows;
    for (int r = first; r <= last; ++r) rows += (r > first ? "\n" : "") + RowAtWait(i, r);
    return rows;
  }

  ScriptedTerminal keys;
  Session s{keys};
  Design& d = s.design;
  ScratchDirectory dir;
  std::string file = dir / "results";
};

TEST_F(FocalRunTest, TheFileIsAskedOnRow10AndTheLastEvaluationStaysShown) {
  testing::FillLens(d, 2, 1);
  Run();
  ASSERT_FALSE(keys.screens.empty()); // the first key of the file name
  EXPECT_EQ(RowAtWait(0, 10), "File to store output:");
  EXPECT_EQ(RowAtWait(0, 11), "");
  EXPECT_EQ(Rows(1, 15), Block(R"(









System( 1 , 1 )= .7107327246432708
System( 1 , 2 )= 15.90427794487068
System( 2 , 1 )=-3.165747742893482D-02
System( 2 , 2 )= .6985898675004135
Determinant of system matrix= 1

)"));

  // One line: the focal distance alone, no wavelength; that of the values the
  // run left in force.
  ASSERT_EQ(Lines().size(), 1u);
  const Evaluation e = EvaluateSystem(d, s.Work(), InputRayOf(d));
  EXPECT_EQ(Lines()[0], WriteForm(e.focalDistance));
  const long double traced = testing::TracedFocalDistance(d, s.Work());
  EXPECT_NEAR(e.focalDistance, traced, 2e-7 * std::fabs(traced));
}

TEST_F(FocalRunTest, LinesPerWavelengthForEachOption) {
  struct Case {
    const char* what;
    Single option;
    std::vector<Varied> varied;
    Single wavelengths;
    std::size_t lines;
  };
  const Case cases[] = {
      {"option 0", 0, {}, 1, 1},
      {"option 0 at three wavelengths", 0, {}, 3, 3},
      {"option 1, one varied", 1, {{'S', 2, 101}}, 1, 202},
      {"option 1, one varied, two wavelengths", 1, {{'D', 3, 101}}, 2, 404},
      {"option 1, none varied", 1, {}, 1, 101},
      {"option 2, one varied", 2, {{'D', 1, 11}}, 1, 242},
      {"option 2, none varied", 2, {}, 1, 121},
      {"option 3, two varied", 3, {{'S', 1, 11}, {'D', 3, 11}}, 1, 3993},
      {"option 3, none varied", 3, {}, 1, 1331},
      {"option 3, three varied, three wavelengths", 3, {{'S', 1, 11}, {'D', 2, 11}, {'S', 4, 11}}, 3, 15972},
      {"option 1.5", 1.5, {{'S', 2, 101}}, 2, 0},
      {"option 4", 4, {{'S', 2, 101}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FillLens(d, 2, c.wavelengths);
    d.VariedCount = c.option;
    for (const Varied& v : c.varied) Vary(v);
    Run();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), c.lines);
    if (lines.empty()) continue;
    const std::size_t perWavelength = c.lines / static_cast<std::size_t>(c.wavelengths);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::size_t comma = lines[k].find(',');
      if (comma == std::string::npos) continue; // a focal-distance line
      EXPECT_EQ(lines[k].substr(0, comma), WriteForm(d.Wavelength(static_cast<int>(k / perWavelength) + 1))) << k;
      EXPECT_EQ(lines[k].find(',', comma + 1), std::string::npos) << k;
    }
    // Each evaluation ends with its focal-distance line.
    EXPECT_EQ(lines.back().find(','), std::string::npos);
    // Nothing varied: the same focal distance every time.
    if (c.varied.empty() && c.wavelengths == 1) {
      for (const auto& line : lines) EXPECT_EQ(line, lines[0]);
    }
  }
}

// The varied parameters in scan order (surface 1, distance 0, surface 2,
// distance 1, ...), each with the counter it follows. The expected lines are
// built here from the loops of each option and each focal distance is checked
// against a ray traced through the values the parameters should hold.
TEST_F(FocalRunTest, EachVariedParameterFollowsItsCounter) {
  struct Case {
    const char* what;
    Single option;
    std::vector<Varied> varied;
  };
  const Case cases[] = {
      {"option 1: a distance after a varied surface at the same step is skipped; "
       "an 11-sample distance is given samples 11 to 100 as they stand",
       1,
       {{'S', 2, 101, 'i'}, {'D', 1, 101, '-'}, {'D', 3, 11, 'i'}}},
      {"option 2: the first follows the inner counter, every later one the outer; "
       "a 101-sample surface takes samples 0 to 10 only; distance slot 0 is looked at",
       2,
       {{'S', 1, 101, 'b'}, {'D', 0, 11, 'a'}, {'D', 3, 11, 'a'}}},
      {"option 3: three counters, the fourth parameter follows the outermost",
       3,
       {{'S', 2, 11, 'C'}, {'D', 1, 11, 'B'}, {'S', 4, 11, 'A'}, {'D', 3, 11, 'A'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FillLens(d, 2, 1);
    d.VariedCount = c.option;
    for (const Varied& v : c.varied) Vary(v);
    Run();
    const auto lines = Lines();

    // The values the run should work with, from samples 0 on.
    std::vector<long double> index(5), curvature(5), distance(4);
    for (int m = 0; m <= 4; ++m) index[m] = d.RefractiveIndex(m, 1);
    for (int x = 1; x <= 4; ++x) curvature[x] = d.CurvatureSamples(x, 0);
    for (int x = 1; x <= 3; ++x) distance[x] = d.DistanceSamples(x, 0);
    const std::string wavelength = WriteForm(d.Wavelength(1));

    std::size_t at = 0;
    auto evaluation = [&](const std::function<int(char)>& sample) {
      for (const Varied& v : c.varied) {
        const int j = sample(v.counter);
        if (j < 0) continue;
        const Double value = (v.kind == 'S' ? d.CurvatureSamples : d.DistanceSamples)(v.slot, j);
        if (v.kind == 'S')
          curvature[v.slot] = value;
        else if (v.slot >= 1)
          distance[v.slot] = value;
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], wavelength + "," + WriteForm(value)) << "line " << at;
      }
      ASSERT_LT(at, lines.size());
      const long double traced = testing::TracedFocalDistance(index, curvature, distance, 0, d.InputRayHeight);
      EXPECT_NEAR(ItemValue(lines[at]), traced, 3e-7 * std::fabs(traced)) << "line " << at + 1;
      ++at;
    };
    if (c.option == 1) {
      for (int i = 0; i <= 100; ++i) evaluation([&](char k) { return k == 'i' ? i : -1; });
    } else if (c.option == 2) {
      for (int a = 0; a <= 10; ++a)
        for (int b = 0; b <= 10; ++b) evaluation([&](char k) { return k == 'b' ? b : k == 'a' ? a : -1; });
    } else {
      for (int A = 0; A <= 10; ++A)
        for (int B = 0; B <= 10; ++B)
          for (int C = 0; C <= 10; ++C)
            evaluation([&](char k) { return k == 'C' ? C : k == 'B' ? B : k == 'A' ? A : -1; });
    }
    EXPECT_EQ(at, lines.size());

    // Varied parameters keep their last sample, the others their sample 0.
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(s.Work().CurrentCurvature(x), curvature[x]) << x;
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(s.Work().CurrentDistance(x), distance[x]) << x;
  }
}

TEST_F(FocalRunTest, AFirstDistanceSampleOfZeroBecomesTheSingle1e6ForGood) {
  testing::FillLens(d, 2, 1);
  d.VariedCount = 2;
  d.DistanceSamples(1, 0) = 0; // constant thickness 0
  d.DistanceSamples(1, 1) = 0; // not the first sample: left alone
  Vary({'D', 3, 11});
  d.DistanceSamples(3, 0) = 0; // a varied thickness starting at 0
  d.DistanceSamples(3, 5) = 0;
  d.DistanceSamples(0, 0) = 0; // slot 0 is no distance of the design
  Run();

  EXPECT_EQ(d.DistanceSamples(1, 0), kSmallestDistance);
  EXPECT_EQ(d.DistanceSamples(3, 0), kSmallestDistance);
  EXPECT_EQ(d.DistanceSamples(1, 1), 0);
  EXPECT_EQ(d.DistanceSamples(3, 5), 0);
  EXPECT_EQ(d.DistanceSamples(0, 0), 0);
  EXPECT_EQ(s.Work().CurrentDistance(1), kSmallestDistance);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 242u);
  EXPECT_EQ(lines[0], WriteForm(d.Wavelength(1)) + ",9.999999974752427D-07");
  EXPECT_EQ(lines[10], WriteForm(d.Wavelength(1)) + ",0"); // sample 5 as it stands
}

TEST_F(FocalRunTest, AnInputRayOfAllZeroIsAskedForFirst) {
  struct Case {
    const char* what;
    Double angle, height;
    std::vector<std::string_view> answers; // for the input-ray dialogue
    std::size_t lines;                     // lines in the file at the end
    const char* error;
  };
  const Case cases[] = {
      {"unset: asked", 0, 0, {"0", ".001"}, 202, ""},
      {"angle 0, height set: not asked", 0, 0.001, {}, 202, ""},
      {"angle set, height 0: not asked", 0.01, 0, {}, 202, ""},
      {"0 and 0 entered: the run goes on to 0 divided by 0", 0, 0, {"0", "0"}, 1, "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FillLens(d, 1, 1);
    d.InputRayAngle = c.angle;
    d.InputRayHeight = c.height;
    d.VariedCount = 1;
    Vary({'S', 1, 101});
    keys.screens.clear();
    for (auto a : c.answers) keys.Answer({a});
    EXPECT_EQ(RunCatching(), c.error);
    EXPECT_EQ(keys.KeysLeft(), 0u);
    EXPECT_EQ(Lines().size(), c.lines);
    ASSERT_FALSE(keys.screens.empty());
    if (c.answers.empty()) {
      EXPECT_EQ(RowAtWait(0, 10), "File to store output:");
    } else {
      EXPECT_EQ(RowAtWait(0, 10), "Angle ray to subtend with optical axis (radians):");
      EXPECT_EQ(d.InputRayHeight, Double{c.answers[1] == "0" ? 0.0f : 0.001f});
    }
  }
}

// An index of 0 at the first wavelength is reported on row 10 and the index
// menu offered, in every wavelength pass until it is changed; also under an
// option that runs no evaluation.
TEST_F(FocalRunTest, AZeroIndexAtTheFirstWavelengthIsReportedInEveryPass) {
  for (const Single option : {Single{0}, Single{1.5f}}) {
    SCOPED_TRACE(option);
    testing::FillLens(d, 2, 3);
    d.VariedCount = option;
    for (int w = 1; w <= 3; ++w) d.RefractiveIndex(4, w) = 0; // the output medium: divides nothing
    keys.screens.clear();
    // Each pass: a key, then the index menu left at once with a choice of 2.5.
    Run([&] {
      for (int w = 1; w <= 3; ++w) keys.Press('x').Answer({"2.5"});
    });

    std::vector<std::size_t> warnings;
    for (std::size_t i = 0; i < keys.screens.size(); ++i)
      if (RowAtWait(i, 10).starts_with("Fatal Error")) warnings.push_back(i);
    ASSERT_EQ(warnings.size(), 3u);
    for (std::size_t i : warnings) {
      EXPECT_EQ(RowsAtWait(i, 10, 12), Block(R"(
Fatal Error. Index of Refraction N( 4 )=0
Press a key to change index and continue...

)"));
      EXPECT_EQ(RowAtWait(i + 1, 10), "Choose index to set:"); // the key led to the index menu
    }
    EXPECT_EQ(Lines().size(), option == 0 ? 3u : 0u);
    EXPECT_EQ(s.Work().CurrentIndex(4), 0);
  }
}

TEST_F(FocalRunTest, AZeroGlassIndexChangedAtTheWarningIsNotReportedAgain) {
  testing::FillLens(d, 2, 2);
  d.RefractiveIndex(3, 1) = 0;
  d.RefractiveIndex(3, 2) = 0;
  // The key, then: lens element, element 2, OTHER, an index per wavelength.
  Run([&] { keys.Press(' ').Answer({"1", "2", "4", "1.7", "1.72"}); });
  std::size_t warnings = 0;
  for (std::size_t i = 0; i < keys.screens.size(); ++i)
    warnings += RowAtWait(i, 10) == "Fatal Error. Index of Refraction N( 3 )=0";
  EXPECT_EQ(warnings, 1u);
  EXPECT_EQ(s.Work().CurrentIndex(3), 1.72); // the second pass ran with the new index
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(FocalRunTest, AZeroIndexAtALaterWavelengthIsADivisionByZeroKeepingTheFile) {
  testing::FillLens(d, 2, 2);
  d.RefractiveIndex(1, 2) = 0; // the glass of element 1 at wavelength 2 only
  d.VariedCount = 1;
  Vary({'S', 3, 101});
  EXPECT_EQ(RunCatching(), "Division by zero");
  const auto lines = Lines();
  // The first pass whole, and the parameter line of the second pass's first
  // evaluation.
  ASSERT_EQ(lines.size(), 203u);
  EXPECT_EQ(lines[202], WriteForm(d.Wavelength(2)) + "," + WriteForm(d.CurvatureSamples(3, 0)));
  for (std::size_t k = 0; k < keys.screens.size(); ++k) EXPECT_FALSE(RowAtWait(k, 10).starts_with("Fatal Error"));
}

// Through the main menu: the error is reported, the results file keeps the
// lines written before it, and the menu comes back with the design intact.
TEST_F(FocalRunTest, ARunTimeErrorInASweepReturnsToTheMenuWithTheFileKept) {
  struct Case {
    const char* what;
    Double sample3;
    const char* message;
  };
  const Case cases[] = {
      {"a surface value of 0", 0, "Division by zero"},
      {"a surface value giving a cell beyond DOUBLE", 1e-310, "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FillLens(d, 1, 1);
    d.VariedCount = 1;
    Vary({'S', 1, 101});
    d.CurvatureSamples(1, 3) = c.sample3;
    keys.screens.clear();
    keys.Answer({"6", file}).Press('x').Answer({"12"});
    try {
      MainMenu(s);
      ADD_FAILURE() << "the menu returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(keys.KeysLeft(), 0u);
    EXPECT_FALSE(s.files.IsOpen(1));

    // Samples 0, 1 and 2 evaluated, then the parameter line of sample 3.
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6], WriteForm(d.Wavelength(1)) + "," + WriteForm(c.sample3));
    // The error as the menu's recovery showed it, below the last evaluation.
    bool reported = false;
    for (const auto& screen : keys.screens)
      if (screen.find(std::string(c.message) + " in module VITRARO  at address ") != std::string::npos &&
          screen.find("Hit any key to return to menu") != std::string::npos)
        reported = true;
    EXPECT_TRUE(reported);
    EXPECT_EQ(d.CurvatureSamples(1, 3), c.sample3);
    EXPECT_EQ(d.CurvatureSampleCount(1), 101);
    EXPECT_EQ(s.console.screen().TrimmedRow(19), "         Selection: 12");
  }
}

} // namespace
} // namespace vitraro
