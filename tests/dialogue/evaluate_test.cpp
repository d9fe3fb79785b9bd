#include "dialogue/focal_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "optics/optics_support.h"
#include "optics/system.h"
#include "support/dialogue.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

using testing::Block;
using testing::DialogueTest;
using testing::ReadFile;
using testing::ScratchDirectory;

// One element in vacuum: glass of index n between surface values r1 and r2,
// thickness t, input ray (0, h); the values in force in the session's
// workspace.
void ThickLens(Session& s, Double n, Double r1, Double r2, Double t, Double h) {
  Design& d = s.design;
  testing::SizeNewDesign(d, 1);
  Workspace& w = s.Work();
  w.CurrentIndex(0) = 1;
  w.CurrentIndex(1) = n;
  w.CurrentIndex(2) = 1;
  w.CurrentCurvature(1) = r1;
  w.CurrentCurvature(2) = r2;
  w.CurrentDistance(1) = t;
  d.InputRayAngle = 0;
  d.InputRayHeight = h;
}

// Back focal distance of a thick lens in vacuum (radii r1, r2, index n,
// thickness t), from the lensmaker's formula.
long double BackFocalDistance(long double n, long double r1, long double r2, long double t) {
  const long double power = (n - 1) * (1 / r1 - 1 / r2 + (n - 1) * t / (n * r1 * r2));
  return (1 - (n - 1) * t / (n * r1)) / power;
}

// The message of the run-time error FormSystemMatrix raises; "" for none.
std::string ErrorOfForming(const Design& d, Workspace& w) {
  try {
    FormSystemMatrix(d, w);
  } catch (const RunTimeError& e) {
    return e.Message();
  }
  return "";
}

class EvaluateTest : public DialogueTest {
protected:
  // One evaluation with channel 1 open on a scratch file; returns the file.
  // The evaluation is kept in `last`.
  std::string Evaluate() {
    s.files.OpenForWriting(file, 1);
    try {
      last = ShowEvaluation(s);
    } catch (...) {
      s.files.CloseAll();
      throw;
    }
    s.files.CloseChannel(1);
    return ReadFile(file);
  }

  // The working arrays of the session (made for the design once it is sized).
  Workspace& w() { return s.Work(); }

  ScratchDirectory dir;
  std::string file = dir / "results";
  Evaluation last;
};

TEST_F(EvaluateTest, TheWorkedExampleOfOneThickLens) {
  ThickLens(s, 1.5, 0.1, -0.1, 0.01, 0.001);
  const std::string results = Evaluate();

  EXPECT_EQ(w().ElementMatrix(1, 1, 1), 1);
  EXPECT_EQ(w().ElementMatrix(1, 1, 2), 5);
  EXPECT_EQ(w().ElementMatrix(1, 2, 1), 0);
  EXPECT_EQ(w().ElementMatrix(1, 2, 2), 1);
  EXPECT_EQ(w().ElementMatrix(2, 1, 1), 1);
  EXPECT_EQ(w().ElementMatrix(2, 1, 2), 0);
  EXPECT_DOUBLE_EQ(w().ElementMatrix(2, 2, 1), -0.01 / 1.5);
  EXPECT_EQ(w().ElementMatrix(2, 2, 2), 1);
  EXPECT_EQ(w().ElementMatrix(3, 1, 2), 5);

  EXPECT_EQ(w().ProductMatrix(2, 1, 1), 1);
  EXPECT_EQ(w().ProductMatrix(2, 1, 2), 5);
  EXPECT_DOUBLE_EQ(w().ProductMatrix(2, 2, 1), -0.01 / 1.5);
  EXPECT_DOUBLE_EQ(w().ProductMatrix(2, 2, 2), 1 - 0.05 / 1.5);
  EXPECT_NEAR(w().ProductMatrix(3, 1, 1), 0.966667, 1e-6);
  EXPECT_NEAR(w().ProductMatrix(3, 1, 2), 9.83333, 1e-5);
  EXPECT_NEAR(w().ProductMatrix(3, 2, 1), -0.00666667, 1e-8);
  EXPECT_NEAR(w().ProductMatrix(3, 2, 2), 0.966667, 1e-6);
  EXPECT_NEAR(last.outputAngle, 0.00983333, 1e-8);
  EXPECT_NEAR(last.outputHeight, 0.000966667, 1e-9);
  EXPECT_NEAR(last.focalDistance, 0.0983051, 1e-7);
  const long double bfd = BackFocalDistance(1.5, 0.1, -0.1, 0.01);
  EXPECT_NEAR(last.focalDistance, bfd, 2e-7 * bfd);

  // Worked out by hand in exact arithmetic with each rounding as the
  // evaluation makes it.
  EXPECT_EQ(Text(), Block(R"(









System( 1 , 1 )= .9666666666666667
System( 1 , 2 )= 9.833333333333334
System( 2 , 1 )=-6.666666666666667D-03
System( 2 , 2 )= .9666666666666667
Determinant of system matrix= 1
)"));
  EXPECT_EQ(s.console.screen().Row(), 15);
  EXPECT_EQ(s.console.screen().Column(), 1);
  EXPECT_EQ(results, "9.830508E-02\r\n");
  EXPECT_EQ(keys.shows, 0); // nothing waited for
}

TEST_F(EvaluateTest, FocalDistanceAgreesWithTheThickLensFormula) {
  struct Lens {
    Double n, r1, r2, t;
  };
  const Lens lenses[] = {
      {1.5, 0.1, -0.1, 0.01},   {1.6, 0.05, -0.2, 0.02}, {1.8, 0.3, 0.5, 0.05},
      {1.33, -0.2, -0.1, 0.01}, {1.5, 1e6, -0.1, 0.004},
  };
  for (const Lens& lens : lenses) {
    for (Double h : {0.001, 1.0, -3.0}) {
      ThickLens(s, lens.n, lens.r1, lens.r2, lens.t, h);
      Evaluate();
      const long double bfd = BackFocalDistance(lens.n, lens.r1, lens.r2, lens.t);
      EXPECT_NEAR(last.focalDistance, bfd, 2e-7 * std::fabs(bfd)) << lens.n << " " << lens.r1 << " " << h;
      // A ray parallel to the axis: S(2,2) / S(1,2), whatever its height.
      EXPECT_FLOAT_EQ(last.focalDistance, w().ProductMatrix(3, 2, 2) / w().ProductMatrix(3, 1, 2));
    }
  }
}

TEST_F(EvaluateTest, SeveralElementsChainInTheOrderTheLightMeetsThem) {
  testing::FillLens(d, 3, 1);
  d.RefractiveIndex(0, 1) = 1.2; // an input medium other than the spaces
  for (int m = 0; m <= 6; ++m) w().CurrentIndex(m) = d.RefractiveIndex(m, 1);
  for (int x = 1; x <= 6; ++x) w().CurrentCurvature(x) = d.CurvatureSamples(x, 0);
  for (int x = 1; x <= 5; ++x) w().CurrentDistance(x) = d.DistanceSamples(x, 0);
  d.InputRayAngle = 0.02;
  d.InputRayHeight = 0.003;
  const std::string results = Evaluate();

  // Columns of the system matrix: the basis rays traced surface by surface.
  const Double ray = d.InputRayAngle, height = d.InputRayHeight;
  for (int c = 1; c <= 2; ++c) {
    d.InputRayAngle = c == 1;
    d.InputRayHeight = c == 2;
    long double angle = d.InputRayAngle, h = d.InputRayHeight;
    for (int x = 1; x <= 6; ++x) {
      angle += h * ((long double)w().CurrentIndex(x) - w().CurrentIndex(x - 1)) / w().CurrentCurvature(x);
      if (x < 6) h -= (long double)w().CurrentDistance(x) / w().CurrentIndex(x) * angle;
    }
    EXPECT_NEAR(w().ProductMatrix(11, 1, c), angle, 1e-12 * std::fabs(angle)) << c;
    EXPECT_NEAR(w().ProductMatrix(11, 2, c), h, 1e-12 * std::fabs(h)) << c;
  }
  d.InputRayAngle = ray;
  d.InputRayHeight = height;
  const long double traced = testing::TracedFocalDistance(d, w());
  EXPECT_NEAR(last.focalDistance, traced, 2e-7 * std::fabs(traced));
  EXPECT_EQ(results, WriteForm(last.focalDistance) + "\r\n");

  // Every element matrix has determinant 1, so the system's is 1 up to rounding.
  const long double det = (long double)w().ProductMatrix(11, 1, 1) * w().ProductMatrix(11, 2, 2) -
                          (long double)w().ProductMatrix(11, 2, 1) * w().ProductMatrix(11, 1, 2);
  EXPECT_NEAR(det, 1, 1e-14);
  // The lines as printed, numbers in print form (the trailing blank trimmed).
  auto printed = [](Double x) {
    std::string text = PrintForm(x);
    text.pop_back();
    return text;
  };
  std::string screen(9, '\n'); // the lines on rows 10 to 14, nothing else
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c)
      screen += "System( " + std::to_string(r) + " , " + std::to_string(c) +
                " )=" + printed(w().ProductMatrix(11, r, c)) + "\n";
  screen += "Determinant of system matrix=" + printed(StoreDouble(det));
  EXPECT_EQ(Text(), screen);
}

// The chain cell by cell as the arithmetic rules have it, on plain arrays:
// each element cell one extended quotient rounded to DOUBLE, each product
// cell a sum of two extended products rounded once. FormSystemMatrix must
// give exactly these DOUBLE values whether its products are checked one by
// one (element cells too large to bound the chain) or not; and where a
// product leaves DOUBLE, the chain is an overflow.
TEST_F(EvaluateTest, ChainCellsAreTheExtendedSumsRoundedOnceWhicheverWayTheyAreChecked) {
  struct Case {
    const char* what;
    Double surface; // every surface value, alternating in sign
    const char* error;
  };
  const Case cases[] = {
      {"small element cells: the chain is bounded beforehand", 0.1, ""},
      {"large element cells: every product checked, none beyond DOUBLE", 1e-40, ""},
      {"products beyond DOUBLE", 1e-90, "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FillLens(d, 4, 1);
    for (int m = 0; m <= 8; ++m) w().CurrentIndex(m) = d.RefractiveIndex(m, 1);
    for (int x = 1; x <= 8; ++x) w().CurrentCurvature(x) = x % 2 ? c.surface : -c.surface;
    for (int x = 1; x <= 7; ++x) w().CurrentDistance(x) = d.DistanceSamples(x, 0);
    const std::string error = ErrorOfForming(d, w());
    EXPECT_EQ(error, c.error);
    if (!error.empty()) continue;

    double element[16][4], product[16][4];
    for (int p = 1; p <= 15; ++p) {
      double* e = element[p];
      e[0] = 1, e[1] = 0, e[2] = 0, e[3] = 1;
      if (p % 2)
        e[1] = static_cast<double>(((long double)w().CurrentIndex((p + 1) / 2) - w().CurrentIndex((p - 1) / 2)) /
                                   w().CurrentCurvature((p + 1) / 2));
      else
        e[2] = static_cast<double>(-(long double)w().CurrentDistance(p / 2) / w().CurrentIndex(p / 2));
    }
    for (int k = 0; k < 4; ++k) product[1][k] = element[1][k];
    for (int q = 2; q <= 15; ++q) {
      const double* e = element[q];
      const double* b = product[q - 1];
      product[q][0] = static_cast<double>((long double)e[0] * b[0] + (long double)e[1] * b[2]);
      product[q][1] = static_cast<double>((long double)e[0] * b[1] + (long double)e[1] * b[3]);
      product[q][2] = static_cast<double>((long double)e[2] * b[0] + (long double)e[3] * b[2]);
      product[q][3] = static_cast<double>((long double)e[2] * b[1] + (long double)e[3] * b[3]);
    }
    for (int q = 1; q <= 15; ++q)
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w().ElementMatrix(q, 1 + k / 2, 1 + k % 2), element[q][k]) << q << " " << k;
        EXPECT_EQ(w().ProductMatrix(q, 1 + k / 2, 1 + k % 2), product[q][k]) << q << " " << k;
      }
  }
}

TEST_F(EvaluateTest, UnitMatricesForEqualIndicesAndNoDistance) {
  ThickLens(s, 1.5, 0.1, -0.1, 0, 0.001);
  w().CurrentIndex(1) = 1; // the same index on both sides of both surfaces
  d.InputRayAngle = 0.01;
  Evaluate();
  for (int p = 1; p <= 3; ++p)
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(w().ElementMatrix(p, r, c), r == c ? 1 : 0) << p << r << c;
        EXPECT_EQ(w().ProductMatrix(p, r, c), r == c ? 1 : 0) << p << r << c;
      }
  EXPECT_EQ(Row(13), "System( 2 , 2 )= 1");
}

// A refraction whose quotient rounds to the largest DOUBLE, from exactly it
// or from a quarter unit beyond it, is a cell like any other; half a unit
// beyond rounds away from every DOUBLE and is an overflow. The index
// difference is formed in extended precision: 2^24 less a small index before
// the surface, over a surface value of 2^-1000.
TEST_F(EvaluateTest, ARefractionAtTheLargestDouble) {
  const Double largest = std::numeric_limits<Double>::max();
  struct Case {
    const char* what;
    Double before; // the index before the surface
    const char* error;
  };
  const Case cases[] = {
      {"exactly the largest DOUBLE", 0x1p-29, ""},
      {"a quarter unit beyond it", 0x3p-31, ""},
      {"half a unit beyond it", 0x1p-30, "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThickLens(s, 0x1p24, 0x1p-1000, -1, 0.01, 0.001);
    w().CurrentIndex(0) = c.before;
    w().CurrentIndex(2) = w().CurrentIndex(1); // no refraction at the back surface
    const std::string error = ErrorOfForming(d, w());
    EXPECT_EQ(error, c.error);
    if (!error.empty()) continue;
    EXPECT_EQ(w().ElementMatrix(1, 1, 2), largest);
    EXPECT_EQ(w().ElementMatrix(2, 2, 1), static_cast<Double>(-0.01L / 0x1p24L));
    EXPECT_EQ(w().ElementMatrix(3, 1, 2), 0);
    EXPECT_EQ(w().ProductMatrix(3, 1, 2), largest);
  }
}

// Each failure is a run-time error with its message; no results line is
// written.
TEST_F(EvaluateTest, ZeroDivisorsAndOverflowsAreRunTimeErrors) {
  struct Case {
    const char* what;
    std::function<void(Design&, Workspace&)> change;
    const char* message;
    bool shown; // the five lines made it to the screen
  };
  const Case cases[] = {
      {"a surface value of 0", [](Design&, Workspace& work) { work.CurrentCurvature(2) = 0; }, "Division by zero",
       false},
      {"a glass index of 0", [](Design&, Workspace& work) { work.CurrentIndex(1) = 0; }, "Division by zero", false},
      {"a surface value of 0 between equal indices (0/0)",
       [](Design&, Workspace& work) {
         work.CurrentCurvature(2) = 0;
         work.CurrentIndex(1) = 1;
       },
       "Overflow", false},
      {"a translation of 0 across an index of 0 (0/0)",
       [](Design&, Workspace& work) {
         work.CurrentDistance(1) = 0;
         work.CurrentIndex(1) = 0;
       },
       "Overflow", false},
      {"an output ray of angle 0",
       [](Design&, Workspace& work) { work.CurrentIndex(1) = 1; }, // no refraction: S(1,2) = 0
       "Division by zero", true},
      {"an output ray of angle 0 and height 0 (0/0)", [](Design& design, Workspace&) { design.InputRayHeight = 0; },
       "Overflow", true},
      {"a matrix cell beyond DOUBLE", [](Design&, Workspace& work) { work.CurrentCurvature(1) = 1e-310; }, "Overflow",
       false},
      {"a focal distance beyond SINGLE",
       [](Design&, Workspace& work) {
         work.CurrentCurvature(1) = 1e300;
         work.CurrentCurvature(2) = -1e300;
       },
       "Overflow", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThickLens(s, 1.5, 0.1, -0.1, 0.01, 0.001);
    c.change(d, w());
    s.console.ClearScreen();
    try {
      Evaluate();
      ADD_FAILURE() << "no run-time error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_EQ(Row(10).starts_with("System( 1 , 1 )="), c.shown);
    EXPECT_EQ(Row(14).starts_with("Determinant of system matrix="), c.shown);
  }
}

} // namespace
} // namespace vitraro
