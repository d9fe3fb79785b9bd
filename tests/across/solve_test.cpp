// vitraro solve: the command on lens designs whose answers are known in
// closed form, each checked on the design file it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "analysis/analysis.h"
#include "commands/command_line.h"
#include "commands/numbers_out.h"
#include "dialogue/glass.h"
#include "files/design_file.h"
#include "glasses/glass.h"
#include "model/input_ray.h"
#include "optics/first_order.h"
#include "optics/sweep.h"
#include "optics/system.h"
#include "support/dialogue.h"
#include "support/doublet.h"
#include "support/lenses.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;

// The first-order data of a design at wavelength w, a distance of 0 as
// contact.
FirstOrder FirstOrderAt(const Design& d, Single w) {
  Workspace work(d);
  TakeFirstSamples(d, work, ZeroDistance::Contact);
  TakeIndices(d, work, w);
  const Matrix2 s = FormSystemMatrix(d, work);
  return FirstOrderOf(s, work.CurrentIndex(0), work.CurrentIndex(StoreSingle(Extended(d.MediumCount) - 1)));
}

Extended Relative(Extended value, Extended target) { return std::fabs(value - target) / std::fabs(target); }

using testing::Singlet;

// Two equal elements of glass 1.5 in air, the spacing between them s.
Design TwoLenses(Double s) {
  Design d;
  SizeNewDesign(d, 2, 1);
  const Double surfaces[] = {0.1, -0.1, 0.1, -0.1};
  for (int k = 0; k < 4; ++k) d.CurvatureSamples(k + 1, 0) = surfaces[k];
  d.DistanceSamples(1, 0) = 0.005;
  d.DistanceSamples(2, 0) = s;
  d.DistanceSamples(3, 0) = 0.005;
  d.RefractiveIndex(1, 1) = 1.5;
  d.RefractiveIndex(2, 1) = Double{kAirIndex};
  d.RefractiveIndex(3, 1) = 1.5;
  d.Wavelength(1) = 5.5e-7;
  return d;
}

// The preset wavelengths red, yellow and blue as the wavelength dialogue
// stores them.
Double Preset(Single nanometres) { return StoreDouble(Extended(nanometres) * std::pow(10.0L, -9.0L)); }

// A cemented doublet at red, yellow and blue: a biconvex crown (BK 7) and a
// flint (SF 11) sharing surface value r2, the flint's back surface r4.
Design CementedDoublet(Double r4) {
  Design d;
  SizeNewDesign(d, 2, 3);
  d.Wavelength(1) = Preset(656.3f);
  d.Wavelength(2) = Preset(589.3f);
  d.Wavelength(3) = Preset(486.1f);
  const Double surfaces[] = {0.06, -0.045, -0.045, r4};
  for (int k = 0; k < 4; ++k) d.CurvatureSamples(k + 1, 0) = surfaces[k];
  d.DistanceSamples(1, 0) = 0.004;
  d.DistanceSamples(2, 0) = 0; // cemented
  d.DistanceSamples(3, 0) = 0.002;
  for (int w = 1; w <= 3; ++w) {
    d.RefractiveIndex(1, w) = GlassIndex(CatalogueGlass(1), d.Wavelength(w));
    d.RefractiveIndex(2, w) = Double{kAirIndex};
    d.RefractiveIndex(3, w) = GlassIndex(CatalogueGlass(2), d.Wavelength(w));
  }
  return d;
}

class SolveCommand : public ::testing::Test {
protected:
  int Run(std::vector<std::string> arguments) {
    std::ostringstream o, e;
    arguments.insert(arguments.begin(), "solve");
    const int status = RunCommandLine(arguments, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
  std::string Start(const Design& d) {
    WriteDesignFile(start, d);
    return start;
  }
  Design Written() {
    Design d;
    LoadDesignFile(written, d);
    return d;
  }
  std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  ScratchDirectory dir;
  std::string start = dir / "start.dsn";
  std::string written = dir / "solved.dsn";
  std::string out, err;
};

TEST_F(SolveCommand, ASpacingForABackFocalDistance) {
  Start(TwoLenses(0.02));
  ASSERT_EQ(Run({start, "--vary", "spacing:1", "--target", "bfd=.03", "-o", written}), kCommandDone) << err;
  EXPECT_EQ(err, ""); // no steps reported when standard error is no terminal

  const Design d = Written();
  EXPECT_LE(Relative(*FirstOrderAt(d, 1).bfd, 0.03), 1e-12);
  // Two thin lenses of focal length f = 0.1 have the back focal distance
  // f (f - s) / (2 f - s), 0.03 at s = 0.057; the thicknesses move it.
  EXPECT_GT(d.DistanceSamples(2, 0), 0.04);
  EXPECT_LT(d.DistanceSamples(2, 0), 0.065);
  EXPECT_NE(out.find("spacing after element 1 = " + PersonForm(d.DistanceSamples(2, 0)) + " m (was .02 m)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("bfd=.03 at 550 nm: .03 m, residual "), std::string::npos) << out;

  // Everything but the spacing's line is as it was.
  const std::vector<std::string> before = Lines(start), after = Lines(written);
  ASSERT_EQ(before.size(), after.size());
  int changed = 0;
  for (std::size_t k = 0; k < before.size(); ++k)
    if (before[k] != after[k]) {
      ++changed;
      EXPECT_EQ(after[k], WriteForm(d.DistanceSamples(2, 0)) + "\r") << "line " << k + 1;
    }
  EXPECT_EQ(changed, 1);
}

TEST_F(SolveCommand, OfAParameterVariedInARangeOnlySampleZeroChanges) {
  // The spacing runs over 11 samples from .02 and surface 1 over 11 from
  // .1; the solve works on sample 0 of both, as the focal-distance run
  // starts.
  Design d = TwoLenses(0.02);
  d.VariedCount = 2;
  d.DistanceSampleCount(2) = 11;
  d.CurvatureSampleCount(1) = 11;
  for (int k = 0; k <= 10; ++k) {
    d.DistanceSamples(2, k) = 0.02 + 0.001 * k;
    d.CurvatureSamples(1, k) = 0.1 + 0.01 * k;
  }
  Start(d);
  ASSERT_EQ(Run({start, "--vary", "spacing:1", "--target", "bfd=.03", "-o", written}), kCommandDone) << err;
  const Design solved = Written();
  Design before;
  LoadDesignFile(start, before);
  EXPECT_EQ(solved.DistanceSampleCount(2), 11);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(solved.DistanceSamples(2, k), before.DistanceSamples(2, k)) << k;
  EXPECT_LE(Relative(*FirstOrderAt(solved, 1).bfd, 0.03), 1e-12);
  // The line wrapped at 80 columns, its second line indented.
  std::string unwrapped = out;
  for (std::size_t at; (at = unwrapped.find("\n  ")) != std::string::npos;) unwrapped.replace(at, 3, " ");
  EXPECT_NE(unwrapped.find("(was .02 m; sample 0 of 11, the others unchanged)"), std::string::npos) << out;
  for (std::size_t line = 0, end; (end = out.find('\n', line)) != std::string::npos; line = end + 1)
    EXPECT_LE(end - line, 80u) << out;
  // The same spacing as for the design held constant at its sample 0.
  ASSERT_EQ(Run({Start(TwoLenses(0.02)), "--vary", "spacing:1", "--target", "bfd=.03", "-o", dir / "constant.dsn"}),
            kCommandDone);
  Design constant;
  LoadDesignFile(dir / "constant.dsn", constant);
  EXPECT_EQ(solved.DistanceSamples(2, 0), constant.DistanceSamples(2, 0));
}

TEST_F(SolveCommand, TwoSurfacesOfAThickLensForItsFocalLengthAndBackFocalDistance) {
  const Double n = 1.5, t = 0.003, f = 0.1, b = 0.095;
  Start(Singlet(n, 0.05, -0.05, t));
  ASSERT_EQ(Run({start, "--vary", "surface:1", "--vary", "surface:2", "--target", "efl=.1", "--target", "bfd=.095",
                 "-o", written, "--json"}),
            kCommandDone)
      << err;

  // The thick lens in a medium of index m: p1 = (n - m) / r1, p2 = (m - n) / r2,
  // power p1 + p2 - t p1 p2 / n, back focal distance m (1 - t p1 / n) / power.
  const Extended m = kAirIndex;
  const Extended p1 = n * (1 - b / (m * f)) / t;
  const Extended p2 = (1 / Extended(f) - p1) / (1 - t * p1 / n);
  const Extended r1 = (n - m) / p1, r2 = (m - n) / p2;

  const Design d = Written();
  EXPECT_LE(Relative(d.CurvatureSamples(1, 0), r1), 1e-10) << d.CurvatureSamples(1, 0) << " " << double(r1);
  EXPECT_LE(Relative(d.CurvatureSamples(2, 0), r2), 1e-10) << d.CurvatureSamples(2, 0) << " " << double(r2);
  const FirstOrder first = FirstOrderAt(d, 1);
  EXPECT_LE(Relative(*first.efl, f), 1e-12);
  EXPECT_LE(Relative(*first.bfd, b), 1e-12);

  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["method"], "newton");
  EXPECT_EQ(j["solved"], true);
  EXPECT_EQ(j["written"], written);
  ASSERT_EQ(j["parameters"].size(), 2u);
  EXPECT_EQ(j["parameters"][0]["name"], "surface 1 (element 1)");
  EXPECT_EQ(j["parameters"][0]["value"].get<double>(), d.CurvatureSamples(1, 0));
  EXPECT_EQ(j["parameters"][1]["text"], WriteForm(d.CurvatureSamples(2, 0)));
  ASSERT_EQ(j["goals"].size(), 2u);
  EXPECT_EQ(j["goals"][1]["goal"], "bfd=.095");
  EXPECT_EQ(j["goals"][1]["value"].get<double>(), *first.bfd);
  EXPECT_EQ(j["goals"][1]["met"], true);
}

// A target in mm is the same goal as in metres; the text shows every
// length in the unit asked, in the write form with an E exponent, the goal
// as typed and its wavelength in nm; the JSON stays in metres.
TEST_F(SolveCommand, TheTextIsInTheUnitAskedWithTheGoalAsTyped) {
  Start(Singlet(1.5, 0.1, -0.1, 0.01));
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "bfd=.12", "-o", written}), kCommandDone) << err;
  const std::string inMetres = ReadFile(written);
  const Double r2 = Written().CurvatureSamples(2, 0);
  EXPECT_NE(out.find("\nbfd=.12 at 550 nm: .12 m, residual "), std::string::npos) << out;
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "bfd=120mm", "--units", "mm", "-o", written}), kCommandDone)
      << err;
  EXPECT_EQ(ReadFile(written), inMetres);
  EXPECT_NE(out.find("\nsurface 2 (element 1) = " + PersonForm(StoreDouble(Extended(r2) * 1000)) +
                     " mm (was -100 mm)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nbfd=120mm at 550 nm: 120 mm, residual "), std::string::npos) << out;
  EXPECT_FALSE(std::regex_search(out, std::regex("[0-9]D[-+]"))) << out;
  // The residual of the first session, which the write form gives as
  // -1.387778780781446D-17. A bare number is in the unit of the report; the
  // JSON stays in metres.
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "bfd=120", "--json", "--units", "mm", "-o", written}),
            kCommandDone);
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["goals"][0]["goal"], "bfd=120");
  EXPECT_EQ(j["goals"][0]["target"].get<double>(), 0.12);
  EXPECT_EQ(j["goals"][0]["wavelength_m"].get<double>(), 5.5e-7);
  EXPECT_EQ(j["parameters"][0]["value"].get<double>(), r2);
}

// Goals without @W are at the first wavelength unless --wavelength says
// another; a goal's own @W stands.
TEST_F(SolveCommand, TheReferenceWavelengthIsTheFirstUnlessTold) {
  Start(CementedDoublet(-0.3));
  struct Case {
    std::vector<std::string> words;
    Single at;
    const char* shown;
  };
  const Case cases[] = {
      {{"--target", "bfd=.09"}, 1, "\nbfd=.09 at 656.3 nm: "},
      {{"--target", "bfd=.09", "--wavelength", "2"}, 2, "\nbfd=.09 at 589.3 nm: "},
      {{"--target", "bfd@3=.09", "--wavelength", "2"}, 3, "\nbfd@3=.09 at 486.1 nm: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::vector<std::string> arguments = {start, "--vary", "surface:4", "-o", written};
    arguments.insert(arguments.end(), c.words.begin(), c.words.end());
    ASSERT_EQ(Run(arguments), kCommandDone) << err;
    const Design d = Written();
    for (Single w = 1; w <= 3; ++w) EXPECT_EQ(Relative(*FirstOrderAt(d, w).bfd, 0.09) <= 1e-12, w == c.at) << w;
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
  }
  const std::pair<const char*, const char*> refused[] = {
      {"4", "vitraro: --wavelength: \"4\": the design has 3 wavelengths, numbered from 1\n"},
      {"0", "vitraro: --wavelength: \"0\": a wavelength number from 1 up is expected\n"},
  };
  for (const auto& [number, message] : refused) {
    EXPECT_EQ(Run({start, "--vary", "surface:4", "--target", "bfd=.09", "--wavelength", number, "-o", written}),
              kCommandUsage);
    EXPECT_TRUE(err.starts_with(message)) << err;
  }
}

// A target a hundred times the design's value or more, or a hundredth or
// less, is met as asked, and warned of on standard error, with the unit that
// brings the number typed near the design's value when one does.
TEST_F(SolveCommand, AGoalFarFromTheDesignsValueIsWarnedOf) {
  const Design lens = Singlet(1.5, 0.1, -0.1, 0.01);
  Start(lens);
  const std::string efl = " asks for ", is = ", and the design's effective focal length at 550 nm is " +
                                             Readable(*FirstOrderAt(lens, 1).efl) + " m; ";
  const std::pair<const char*, std::string> cases[] = {
      {"efl=100", "vitraro: warning: efl=100" + efl + "100 m" + is + "did you mean efl=100mm?\n"},
      {"efl=12 um", "vitraro: warning: efl=12 um" + efl + "1.2e-05 m" + is + "did you mean efl=12cm?\n"},
      {"efl=.0005", "vitraro: warning: efl=.0005" + efl + "0.0005 m" + is + "is the goal in the unit you meant?\n"},
      {"efl=100mm", ""},
      {"efl=2", ""},
  };
  for (const auto& [goal, warning] : cases) {
    SCOPED_TRACE(goal);
    Run({start, "--vary", "surface:2", "--target", goal, "-o", written});
    // Wrapped at 80 columns, the lines after the first indented.
    std::string unwrapped = err;
    for (std::size_t at; (at = unwrapped.find("\n  ")) != std::string::npos;) unwrapped.replace(at, 3, " ");
    if (warning.empty()) {
      EXPECT_EQ(err.find("warning"), std::string::npos) << err;
    } else {
      EXPECT_TRUE(unwrapped.starts_with(warning)) << err;
      const std::size_t end = err.find('\n', err.find('\n') + 1); // the warning's two lines
      for (std::size_t line = 0, next; line < end; line = next + 1) {
        next = err.find('\n', line);
        EXPECT_LE(next - line, 80u) << err;
      }
    }
  }
}

TEST_F(SolveCommand, AnAchromaticCementedDoubletByItsLastSurface) {
  Start(CementedDoublet(-0.3));
  ASSERT_EQ(Run({start, "--vary", "surface:4", "--target", "achromat", "-o", written}), kCommandDone) << err;

  const Design d = Written();
  const Double red = *FirstOrderAt(d, 1).bfd, blue = *FirstOrderAt(d, 3).bfd;
  EXPECT_LE(Relative(red, blue), 1e-12) << red << " " << blue;
  // The shortest wavelength first, whatever the order of their numbers.
  EXPECT_NE(out.find("\n  bfd " + PersonForm(blue) + " m at wavelength 3 (486.1 nm)\n  bfd " + PersonForm(red) +
                     " m at wavelength 1 (656.3 nm)\n"),
            std::string::npos)
      << out;

  // Thin lenses in contact are achromatic when the crown and the flint share
  // the power P as P V1 / (V1 - V2) and -P V2 / (V1 - V2), V = (n(yellow) -
  // m) / (n(blue) - n(red)). The thicknesses of the doublet move it a little.
  const Extended m = kAirIndex;
  auto power = [&](int glass, int front) {
    return (d.RefractiveIndex(glass, 2) - m) *
           (1 / Extended(d.CurvatureSamples(front, 0)) - 1 / Extended(d.CurvatureSamples(front + 1, 0)));
  };
  auto abbe = [&](int glass) {
    return (d.RefractiveIndex(glass, 2) - m) / (Extended(d.RefractiveIndex(glass, 3)) - d.RefractiveIndex(glass, 1));
  };
  const Extended crown = power(1, 1), flint = power(3, 3), v1 = abbe(1), v2 = abbe(3);
  const Extended total = crown + flint;
  EXPECT_LE(Relative(crown, total * v1 / (v1 - v2)), 0.03) << double(crown);
  EXPECT_LE(Relative(flint, -total * v2 / (v1 - v2)), 0.03) << double(flint);
  EXPECT_LT(flint, 0);
}

// N-BK7 (6 mm) cemented to N-SF5 at F, d and C, three radii and the flint's
// thickness free, for efl 100 mm at d with S_I, S_II and C_I of 0: the
// cemented interface held by a tie, the colour sums between F and C.
TEST_F(SolveCommand, ACementedDoubletMadeAnAplanaticAchromatKeepsItsTie) {
  Start(testing::CementedDoublet(0.07, -0.05, -0.2, 0.0025));
  // The solve with its last goal, the colour sum named.
  const auto solve = [&](const std::string& colour, std::vector<std::string> more) {
    std::vector<std::string> arguments = {start};
    for (const char* p : {"surface:1", "surface:2", "surface:4", "thickness:2"})
      arguments.insert(arguments.end(), {"--vary", p});
    arguments.insert(arguments.end(), {"--tie", "surface:3=surface:2"});
    for (const std::string& g : {std::string("efl=100mm"), std::string("sa=0"), std::string("coma=0"), colour + "=0"})
      arguments.insert(arguments.end(), {"--target", g});
    arguments.insert(arguments.end(), {"--wavelength", "2", "-o", written});
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Run(arguments);
  };
  ASSERT_EQ(solve("axial_colour", {"--json"}), kCommandDone) << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  const Design solved = Written();
  EXPECT_EQ(solved.CurvatureSamples(3, 0), solved.CurvatureSamples(2, 0));
  EXPECT_NE(solved.CurvatureSamples(2, 0), -0.05);
  ASSERT_EQ(j["ties"].size(), 1u);
  EXPECT_EQ(j["ties"][0]["tie"], "surface:3=surface:2");
  EXPECT_EQ(j["ties"][0]["value"].get<double>(), solved.CurvatureSamples(3, 0));
  EXPECT_EQ(j["goals"][3]["colours"], nlohmann::json({1, 3}));
  for (const nlohmann::json& goal : j["goals"]) EXPECT_TRUE(goal["met"].get<bool>()) << goal.dump();
  // The text fits 80 columns, the tied surface on a line of its own.
  ASSERT_EQ(solve("lateral_colour", {}), kCommandDone) << err;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) EXPECT_LE(line.size(), 80u) << line;
  const std::string tied = "\nsurface 3 (element 2) = " + PersonForm(Written().CurvatureSamples(3, 0)) +
                           " m (tied, surface:3=surface:2)\n";
  EXPECT_NE(out.find(tied), std::string::npos) << out;
}

TEST_F(SolveCommand, TheFocalDistanceOfTheInputRay) {
  Start(Singlet(1.5, 0.05, -0.05, 0.003));
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "focal=.06", "--ray", "0.01,.002", "-o", written}),
            kCommandDone)
      << err;
  const Design d = Written();
  Workspace work(d);
  TakeFirstSamples(d, work);
  TakeIndices(d, work, 1);
  const Evaluation e = EvaluateSystem(d, work, EnteredRay(d, 0.01f, 0.002f));
  EXPECT_LE(Relative(Extended(e.outputHeight) / e.outputAngle, 0.06), 1e-12);
  EXPECT_EQ(e.focalDistance, 0.06f);
  EXPECT_NE(out.find("\n  the run writes .06 m\n"), std::string::npos) << out;
}

TEST_F(SolveCommand, EachStepIsReportedOnStandardErrorWhenAsked) {
  Start(Singlet(1.5, 0.05, -0.05, 0.003));
  ASSERT_EQ(Run({start, "--vary", "thickness:1", "--target", "efl=.06", "-o", written, "--json", "--progress"}),
            kCommandDone)
      << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  const int steps = j["iterations"];
  EXPECT_GT(steps, 0);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), steps + 1) << err;
  EXPECT_EQ(err.rfind("step 0 (start): thickness of element 1 = .003 m; residuals efl ", 0), 0u) << err;
  EXPECT_NE(err.find("step " + std::to_string(steps) + " ("), std::string::npos) << err;
}

TEST_F(SolveCommand, MoreGoalsThanParametersAreMetAsNearlyAsTheyCanBe) {
  // One surface cannot give both: the solve says so, writes the point where
  // the sum of squares of the relative residuals is least, and ends with a
  // status of its own.
  Start(Singlet(1.5, 0.05, -0.05, 0.003));
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "efl=.1", "--target", "bfd=.095", "-o", written}),
            kCommandUnmet)
      << err;
  EXPECT_EQ(out.rfind("least squares (levenberg-marquardt), 1 parameter, 2 goals: the goals cannot all\n"
                      "  be met",
                      0),
            0u)
      << out;

  const Design d = Written();
  auto sum = [&](Double r2) {
    Design trial = d;
    trial.CurvatureSamples(2, 0) = r2;
    const FirstOrder f = FirstOrderAt(trial, 1);
    const Extended a = (*f.efl - 0.1L) / 0.1L, b = (*f.bfd - 0.095L) / 0.095L;
    return a * a + b * b;
  };
  const Double best = d.CurvatureSamples(2, 0);
  EXPECT_LT(sum(best), sum(best * (1 + 1e-4)));
  EXPECT_LT(sum(best), sum(best * (1 - 1e-4)));
  EXPECT_GT(sum(best), 1e-6);
}

// A distance is no lens below 0 unless its range allows it: the solve keeps
// every parameter in its range and refuses when the goals lie outside it.
TEST_F(SolveCommand, EveryParameterStaysInItsRange) {
  struct Case {
    const char* what;
    Design design;
    std::vector<std::string> arguments;
    const char* message; // "" when solved
  };
  const Case cases[] = {
      // 1 / efl = p1 + p2 - t p1 p2 / n gives t of about -.033 for efl .045.
      {"a thickness below 0",
       Singlet(1.5, 0.05, -0.05, 0.005),
       {"--vary", "thickness:1", "--target", "efl=.045"},
       "; thickness of element 1 at the low end of its range 0..\n"},
      {"a thickness in its range",
       Singlet(1.5, 0.05, -0.05, 0.005),
       {"--vary", "thickness:1=0.001..0.02", "--target", "efl=.045"},
       "; thickness of element 1 at the low end of its range .001...02\n"},
      // Two lenses of focal length .1 meet efl .045 only overlapping.
      {"a spacing below 0",
       TwoLenses(0.02),
       {"--vary", "spacing:1", "--target", "efl=.045"},
       "; spacing after element 1 at the low end of its range 0..\n"},
      {"a thickness allowed below 0",
       Singlet(1.5, 0.05, -0.05, 0.005),
       {"--vary", "thickness:1=..", "--target", "efl=.045"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.design);
    WriteFile(written, "kept\r\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), start);
    arguments.insert(arguments.end(), {"-o", written});
    const int status = Run(arguments);
    if (*c.message) {
      EXPECT_EQ(status, kCommandRefused);
      EXPECT_EQ(out, "");
      EXPECT_EQ(err.rfind("vitraro: no solution, nothing written (newton, 1 parameter, 1 goal): ", 0), 0u) << err;
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
      EXPECT_EQ(ReadFile(written), "kept\r\n");
      continue;
    }
    ASSERT_EQ(status, kCommandDone) << err;
    const Design d = Written();
    const Extended m = kAirIndex, n = 1.5, p1 = (n - m) / 0.05L, p2 = (m - n) / -0.05L;
    EXPECT_LE(Relative(d.DistanceSamples(1, 0), (p1 + p2 - 1 / 0.045L) * n / (p1 * p2)), 1e-10)
        << d.DistanceSamples(1, 0);
    EXPECT_LE(Relative(*FirstOrderAt(d, 1).efl, 0.045), 1e-12);
  }
}

// A biconvex lens in vacuum gets an efl of -.05 from its second surface only
// through a flat surface: the solve starts again from other curvatures and
// says which it tried.
TEST_F(SolveCommand, ARootBeyondAFlatSurfaceIsFoundFromAnotherStart) {
  Design lens = Singlet(1.5, 0.05, -0.05, 0.005);
  lens.RefractiveIndex(0, 1) = 1;
  lens.RefractiveIndex(2, 1) = 1;
  Start(lens);
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "efl=-.05", "-o", written}), kCommandDone) << err;

  // 1 / f = p1 + p2 - t p1 p2 / n with p1 = (n - 1) / r1 and p2 = (1 - n) / r2.
  const Extended n = 1.5, t = 0.005, f = -0.05, p1 = (n - 1) / 0.05L;
  const Extended r2 = (1 - n) / ((1 / f - p1) / (1 - t * p1 / n));
  const Design d = Written();
  EXPECT_LE(Relative(d.CurvatureSamples(2, 0), r2), 1e-12) << d.CurvatureSamples(2, 0);
  EXPECT_GT(d.CurvatureSamples(2, 0), 0.016);
  EXPECT_NE(out.find("\nstarting points tried: "), std::string::npos) << out;
  // Wrapped at 80 columns between words.
  EXPECT_NE(out.find("\n  start 1 (the design's): surface 2 (element 1) = -.05 m: no step brings the\n"
                     "    goals nearer\n"),
            std::string::npos)
      << out;
  for (std::size_t line = 0, end; (end = out.find('\n', line)) != std::string::npos; line = end + 1)
    EXPECT_LE(end - line, 80u) << out;
  EXPECT_NE(out.find(": every goal met\nwritten to "), std::string::npos) << out;

  // The same in JSON; and a range on the wrong side of 0 keeps every start
  // inside it and finds nothing.
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "efl=-.05", "-o", written, "--json"}), kCommandDone) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  ASSERT_GT(j["starts"].size(), 1u);
  EXPECT_EQ(j["starts"][0]["values"][0].get<double>(), -0.05);
  EXPECT_EQ(j["starts"][0]["solved"], false);
  EXPECT_EQ(j["starts"].back()["solved"], true);
  EXPECT_EQ(j["starts"].back()["outcome"], "every goal met");
  // A range on the root's side of 0 starts there, the surface turned round.
  ASSERT_EQ(Run({start, "--vary", "surface:2=0..", "--target", "efl=-.05", "-o", written, "--json"}), kCommandDone)
      << err;
  j = nlohmann::json::parse(out);
  EXPECT_EQ(j["starts"][0]["values"][0].get<double>(), 0.05);
  EXPECT_LE(Relative(Written().CurvatureSamples(2, 0), r2), 1e-12);

  std::filesystem::remove(written);
  EXPECT_EQ(Run({start, "--vary", "surface:2=-0.5..-0.01", "--target", "efl=-.05", "-o", written, "--json"}),
            kCommandRefused);
  EXPECT_FALSE(std::filesystem::exists(written));
  j = nlohmann::json::parse(out);
  EXPECT_EQ(j["parameters"][0]["range"]["low"].get<double>(), -0.5);
  ASSERT_GT(j["starts"].size(), 1u);
  for (const nlohmann::json& tried : j["starts"]) {
    EXPECT_GE(tried["values"][0].get<double>(), -0.5);
    EXPECT_LE(tried["values"][0].get<double>(), -0.01);
  }
  EXPECT_NE(err.find("; surface 2 (element 1) at the high end of its range -.5..-.01\n"), std::string::npos) << err;
  EXPECT_NE(err.find("\nstarting points tried: "), std::string::npos) << err;
}

TEST_F(SolveCommand, AGoalNoValueCanReachWritesNothing) {
  struct Case {
    const char* name;
    Design design;
    std::vector<std::string> arguments;
    const char* goal;
  };
  const Case cases[] = {
      // A BK 7 singlet at red and blue: its back focal distances differ by
      // more than 1.3 percent whatever its thickness.
      {"achromat singlet",
       [] {
         Design d;
         SizeNewDesign(d, 1, 3);
         d.Wavelength(1) = Preset(656.3f);
         d.Wavelength(2) = Preset(589.3f);
         d.Wavelength(3) = Preset(486.1f);
         d.CurvatureSamples(1, 0) = 0.05;
         d.CurvatureSamples(2, 0) = -0.05;
         d.DistanceSamples(1, 0) = 0.003;
         for (int w = 1; w <= 3; ++w) d.RefractiveIndex(1, w) = GlassIndex(CatalogueGlass(1), d.Wavelength(w));
         return d;
       }(),
       {"--vary", "thickness:1", "--target", "achromat"},
       "goal not met: achromat: residual "},
      // No system has a focal length of 0.
      {"efl 0", TwoLenses(0.02), {"--vary", "spacing:1", "--target", "efl=0"}, "goal not met: efl=0 at 550 nm: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.design);
    WriteFile(written, "kept\r\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), start);
    arguments.insert(arguments.end(), {"-o", written});
    EXPECT_EQ(Run(arguments), kCommandRefused);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("vitraro: no solution, nothing written (newton, 1 parameter, 1 goal): no step brings the "
                        "goals nearer",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find(c.goal), std::string::npos) << err;
    EXPECT_NE(err.find("\n  where " + std::string(c.arguments[1] == "thickness:1" ? "thickness of element 1 = "
                                                                                  : "spacing after element 1 = ")),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadFile(written), "kept\r\n");
  }
}

TEST_F(SolveCommand, WhatTheDesignOrTheCommandLineDoesNotHaveIsAUsageError) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--vary", "surface:3", "--target", "bfd=.1"}, "the design has no surface 3 (element 2): it has 2 surfaces"},
      {{"--vary", "thickness:2", "--target", "bfd=.1"}, "the design has no thickness of element 2: it has 1 element"},
      {{"--vary", "spacing:1", "--target", "bfd=.1"},
       "the design has no spacing after element 1: element 1 is the last"},
      {{"--vary", "radius:1", "--target", "bfd=.1"}, "surface:S, thickness:E or spacing:E is expected"},
      {{"--vary", "surface:1", "--target", "bfd@2=.1"}, "bfd@2 asks for wavelength 2, and the design has 1 wavelength"},
      {{"--vary", "surface:1", "--target", "achromat"}, "the design has one wavelength"},
      {{"--vary", "surface:1", "--vary", "surface:2", "--target", "bfd=.1"},
       "give at least as many goals as parameters"},
      {{"--vary", "surface:1", "--vary", "surface:1", "--target", "bfd=.1", "--target", "efl=.1"}, "named twice"},
      {{"--vary", "surface:1", "--vary", "surface:2", "--target", "bfd=.1", "--target", "bfd=.2"}, "asked for twice"},
      {{"--vary", "surface:1", "--target", "focal=.1"}, "--ray ANGLE,HEIGHT"},
      {{"--vary", "surface:1", "--target", "focal=.1", "--ray", "1 2"}, "--ray"},
      {{"--vary", "surface:1", "--target", "bfd=.1x"}, "\"bfd=.1x\": the value after = has an unknown unit \"x\""},
      {{"--vary", "surface:1", "--target", "efl=100MM"},
       "\"efl=100MM\": the value after = has an unknown unit \"MM\"; units are lower case: did you mean \"mm\"?"},
      {{"--vary", "surface:1", "--target", "bfd=.1,"}, "\"bfd=.1,\": the value after = is not a number"},
      {{"--vary", "surface:2=-.5..5", "--target", "bfd=.1"}, "a surface's range lies on one side of 0"},
      {{"--vary", "thickness:1=.02..0.001", "--target", "bfd=.1"}, "is above its high end"},
      {{"--vary", "thickness:1=.01", "--target", "bfd=.1"}, "a range LO..HI in metres is expected"},
      {{"--vary", "surface:1", "--target", "axial_colour=0"},
       "--target: axial_colour is a colour sum, from the indices at two wavelengths, and the design has one "
       "wavelength"},
      {{"--vary", "surface:1", "--target", "sa=0", "--colours", "1,2"},
       "--colours: wavelength 2 is named, and the design has 1 wavelength"},
      {{"--vary", "surface:1", "--target", "sa=0", "--colours", "2,2"}, "the colour sums need two different"},
      {{"--vary", "surface:1", "--target", "sa=0", "--tie", "surface:2=surface:3"},
       "--tie: --tie surface:2=surface:3: the design has no surface 3 (element 2): it has 2 surfaces"},
      {{"--vary", "surface:1", "--target", "sa=0", "--tie", "surface:2=surface:2"},
       "a parameter cannot be tied to itself"},
      {{"--vary", "surface:1", "--target", "sa=0", "--tie", "surface:1=-surface:2"},
       "surface 1 (element 1) is varied, and a tied parameter follows its master instead"},
      {{"--vary", "thickness:1", "--target", "bfd=.1", "--tie", "surface:1=surface:2", "--tie", "surface:2=-surface:1"},
       "the ties go round in a circle"},
  };
  Start(Singlet(1.5, 0.05, -0.05, 0.003));
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), start);
    arguments.insert(arguments.end(), {"-o", written});
    EXPECT_EQ(Run(arguments), kCommandUsage) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(written)) << c.message;
  }
  // Without -o there is nowhere to write.
  EXPECT_EQ(Run({start, "--vary", "surface:1", "--target", "bfd=.1"}), kCommandUsage);
  EXPECT_NE(err.find("--output"), std::string::npos) << err;
}

TEST_F(SolveCommand, ADesignThatCannotBeEvaluatedIsRefused) {
  struct Case {
    Design design;
    const char* message;
  };
  const Case cases[] = {
      // A surface value of 0 the solve does not change: refused with the
      // design, naming the surface.
      {Singlet(1.5, 0.05, 0, 0.003),
       "vitraro: surface 2 (element 1) has the value 0; a surface value divides the refraction, so it cannot be 0\n"},
      // Glass of the index of air refracts nothing: no back focal distance.
      {Singlet(Double{kAirIndex}, 0.05, -0.05, 0.003), "cannot be evaluated: the system is afocal at wavelength 1"},
  };
  for (const Case& c : cases) {
    Start(c.design);
    EXPECT_EQ(Run({start, "--vary", "surface:1", "--target", "bfd=.1", "-o", written}), kCommandRefused);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(written));
  }
  // A surface value so near 0 that its curvature is beyond a DOUBLE, the
  // surface the solve would change.
  Start(Singlet(1.5, 0.05, -1e-310, 0.003));
  EXPECT_EQ(Run({start, "--vary", "surface:2", "--target", "bfd=.1", "-o", written}), kCommandRefused);
  EXPECT_EQ(err.rfind("vitraro: " + start + ": the design as it stands cannot be", 0), 0u) << err;
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_EQ(Run({dir / "none.dsn", "--vary", "surface:1", "--target", "bfd=.1", "-o", written}), kCommandRefused);
  EXPECT_NE(err.find("none.dsn: "), std::string::npos) << err;
}

// The goals of a stop's paraxial traces, each against a closed form: the
// f-number |EFL| / EPD of a singlet; the image distance and the
// magnification of a thin lens at a finite object, 1/l' - 1/l = 1/f and
// m = l' / l, with 1/f = (n - 1)(1/r1 - 1/r2).
TEST_F(SolveCommand, TheFNumberImageDistanceAndMagnificationGoals) {
  Start(Singlet(1.5, 0.05, -0.3, 0.004));
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "fno=5", "--epd", "20mm", "-o", written}), kCommandDone)
      << err;
  EXPECT_LE(Relative(*FirstOrderAt(Written(), 1).efl, 0.1), 1e-12);

  const auto thinFocalLength = [](const Design& d) {
    return 1 / ((d.RefractiveIndex(1, 1) - Extended(d.RefractiveIndex(0, 1))) *
                (1 / Extended(d.CurvatureSamples(1, 0)) - 1 / Extended(d.CurvatureSamples(2, 0))));
  };
  Design thin = Singlet(1.5, 0.1, -0.3, 0);
  thin.RefractiveIndex(0, 1) = thin.RefractiveIndex(2, 1) = 1;
  Start(thin);
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "image_distance=150mm", "--object-distance", "-300mm", "-o",
                 written}),
            kCommandDone)
      << err;
  EXPECT_LE(Relative(thinFocalLength(Written()), 1 / (1 / 0.15L + 1 / 0.3L)), 1e-12);
  ASSERT_EQ(Run({start, "--vary", "surface:2", "--target", "magnification=-1", "--object-distance", "-.2", "--na",
                 ".05", "-o", written, "--json"}),
            kCommandDone)
      << err;
  EXPECT_LE(Relative(thinFocalLength(Written()), 0.1), 1e-12);
  EXPECT_EQ(nlohmann::json::parse(out)["goals"][0]["quantity"], "magnification");

  // An f-number and a magnification are numbers, not lengths: --units does
  // not scale them and no unit follows them, in the report or the progress.
  const std::string number = "(-?[0-9]*\\.?[0-9]+(E[-+]?[0-9]+)?)";
  for (const char* goal : {"magnification=-1", "fno=4"}) {
    const bool fno = goal[0] == 'f';
    std::vector<std::string> arguments = {start, "--vary", "surface:2", "--target", goal, "--units", "mm",
                                          "--progress", "-o", written};
    if (fno)
      arguments.insert(arguments.end(), {"--epd", "20mm"});
    else // a bare length in the unit of the report
      arguments.insert(arguments.end(), {"--object-distance", "-200", "--na", ".05"});
    ASSERT_EQ(Run(arguments), kCommandDone) << err;
    std::string report = goal;
    report += " at 550 nm: " + number;
    report += ", residual " + number;
    report += "\n";
    std::smatch line;
    ASSERT_TRUE(std::regex_search(out, line, std::regex(report))) << out;
    EXPECT_NEAR(std::stod(line[1]), fno ? 4 : -1, 1e-9) << out;
    EXPECT_LT(std::fabs(std::stod(line[3])), 1e-9) << out;
    std::string progress = "; residuals ";
    progress += fno ? "fno " : "magnification ";
    progress += number + "\n";
    EXPECT_TRUE(std::regex_search(err, std::regex(progress))) << err;
  }
}

// What the aperture goals need and do not have is a usage error.
TEST_F(SolveCommand, AnApertureGoalWithoutWhatItNeedsIsAUsageError) {
  Start(Singlet(1.5, 0.05, -0.3, 0.004));
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--target", "fno=4"}, "fno=4 needs an aperture"},
      {{"--target", "fno=4", "--fno", "3"}, "fno=4 asks for the f-number that --fno would fix"},
      {{"--target", "image_distance=.1", "--epd", "1mm"}, "image_distance=.1 is of a finite object"},
      {{"--target", "magnification=-1"}, "magnification=-1 is of a finite object"},
      {{"--target", "fno=0", "--epd", "1mm"}, "\"fno=0\": the value after = must be more than 0"},
      {{"--target", "magnification=2mm", "--object-distance", "-1"}, "the value after = is not a number"},
      {{"--target", "fno=4", "--epd", "1mm", "--stop", "9"}, "names a surface the design does not have"},
  };
  for (const auto& [more, says] : cases) {
    std::vector<std::string> arguments = {start, "--vary", "surface:2", "-o", written};
    arguments.insert(arguments.end(), more.begin(), more.end());
    EXPECT_EQ(Run(arguments), kCommandUsage) << says;
    EXPECT_NE(err.find(says), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(written));
  }
}

} // namespace
} // namespace vitraro

namespace vitraro {
namespace {

// A lens in the JSON prescription, in millimetres, at the wavelengths given.
std::string PlanoConvexJson(const std::string& wavelengths = "587.6") {
  return R"({"units": "mm", "input": 1, "wavelengths_nm": [)" + wavelengths + R"(],
  "surfaces": [{"radius": 51.5, "thickness": 3.6, "medium": "N-BK7"}, {"radius": "flat", "medium": 1}]})";
}

// A cemented achromat of 50 mm at d, F and C, numbered so: the first
// wavelength neither the shortest nor the longest.
const char* const kAchromatJson = R"({"units": "mm", "input": 1, "wavelengths_nm": [587.6, 486.1, 656.3],
  "surfaces": [{"radius": 33.3, "thickness": 4.5, "medium": "N-BK7"}, {"radius": -22.3, "spacing": 0, "medium": 1},
               {"radius": -22.3, "thickness": 1.5, "medium": "SF5"}, {"radius": -91.6, "medium": 1}]})";

class DesignersSolve : public SolveCommand {
protected:
  std::string Lens(const std::string& text) {
    WriteFile(lens, text);
    return lens;
  }
  std::string lens = dir / "lens.json";
};

// The achromat pairs the shortest and the longest wavelength, as info's
// chromatic focal shift does: after the solve the back focal distances at
// 486.1 and 656.3 nm are equal, at 587.6 and 656.3 nm they are not.
TEST_F(DesignersSolve, TheAchromatIsBetweenTheShortestAndTheLongestWavelength) {
  ASSERT_EQ(Run({Lens(kAchromatJson), "--vary", "surface:1", "--vary", "surface:4", "--tie", "surface:3=surface:2",
                 "--target", "efl=50mm", "--target", "achromat", "--format", "design", "-o", written}),
            kCommandDone)
      << err;
  const Design d = Written();
  EXPECT_LE(Relative(*FirstOrderAt(d, 1).efl, 0.05), 1e-12);
  const Extended yellow = *FirstOrderAt(d, 1).bfd, blue = *FirstOrderAt(d, 2).bfd, red = *FirstOrderAt(d, 3).bfd;
  EXPECT_LE(std::fabs(red - blue), 1e-12 * 0.05) << double(red - blue);
  EXPECT_GT(std::fabs(red - yellow), 1e-6 * 0.05) << double(red - yellow); // the secondary spectrum remains
  EXPECT_NE(out.find("at wavelength 2 (486.1 nm)\n  bfd "), std::string::npos) << out;
  EXPECT_NE(out.find("at wavelength 3 (656.3 nm)\n"), std::string::npos) << out;

  // info on the result: the chromatic focal shift, 656.3 less 486.1 nm, is
  // zero to the last digits.
  std::ostringstream o, e;
  ASSERT_EQ(RunCommandLine({"info", written}, o, e), kCommandDone) << e.str();
  const std::string info = o.str();
  std::smatch shift;
  ASSERT_TRUE(std::regex_search(info, shift, std::regex("Chromatic focal shift: (\\S+) m\\n"))) << info;
  EXPECT_LE(std::fabs(std::stod(shift[1].str())), 1e-12 * 0.05) << shift[1].str();
}

// A flat surface varied starts from curvature 0: with one parameter the
// back surface of a plano-convex lens moves from flat to the radius the
// thick-lens formula gives, 1/f = (n-1) (c1 - c2 + (n-1) t c1 c2 / n), and
// no step tries a radius near the largest number.
TEST_F(DesignersSolve, AFlatSurfaceStartsFromCurvatureZero) {
  ASSERT_EQ(Run({Lens(PlanoConvexJson()), "--vary", "surface:2", "--target", "efl=100mm", "--epd", "25mm", "--progress",
                 "--format", "design", "-o", written}),
            kCommandDone)
      << err;
  const Design d = Written();
  const Extended n = d.RefractiveIndex(1, 1), t = 0.0036, c1 = 1 / 0.0515L, f = 0.1;
  const Extended c2 = (1 / (f * (n - 1)) - c1) / ((n - 1) * t * c1 / n - 1);
  EXPECT_LE(Relative(1 / Extended(d.CurvatureSamples(2, 0)), c2), 1e-9) << d.CurvatureSamples(2, 0);
  EXPECT_NE(out.find("(was flat)"), std::string::npos) << out;
  EXPECT_NE(out.find("bounds of a lens that can be made: every surface holds the beam, centre\n  thickness at least .5 mm, "
                     "edge thickness at least .5 mm"),
            std::string::npos)
      << out;
  EXPECT_NE(err.find("surface 2 (element 1) = flat"), std::string::npos) << err; // the start
  EXPECT_EQ(err.find("E+30"), std::string::npos) << err;
}

// A bending with no root says what failed in words: no run-time error code,
// no start shown as a number beyond the largest.
TEST_F(DesignersSolve, ABendingWithNoRootSaysWhyInWords) {
  EXPECT_EQ(Run({Lens(PlanoConvexJson()), "--vary", "surface:1", "--vary", "surface:2", "--target", "efl=100mm",
                 "--target", "sa=0", "--epd", "25mm", "-o", written}),
            kCommandRefused)
      << err;
  EXPECT_NE(err.find("no solution, nothing written"), std::string::npos) << err;
  EXPECT_NE(err.find("goal not met: sa=0"), std::string::npos) << err;
  for (const char* code : {"Overflow", "8000:", "inf", "E+30"}) EXPECT_EQ(err.find(code), std::string::npos) << code;
}

// Bending a thin singlet (1 um thick) for the least spherical aberration at
// a focal length of 100 mm, the object at infinity: the third-order
// spherical aberration is a parabola in the shape factor K = (R2 + R1) /
// (R2 - R1) (radii positive with their centres behind the surface, the
// light from the left), least at Coddington's K = 2 (n^2 - 1) / (n + 2):
// 5/7 for n = 1.5, the 1 : -6 lens, and a meniscus for n = 1.8, reached from
// a biconvex start through a flat back surface.
TEST_F(DesignersSolve, AThinSingletBentForLeastSphericalTakesCoddingtonsShape) {
  for (const Double n : {1.5, 1.8}) {
    SCOPED_TRACE(n);
    Design d = testing::Singlet(n, 0.05, -0.3, 1e-6);
    d.RefractiveIndex(0, 1) = 1;
    d.RefractiveIndex(2, 1) = 1;
    Start(d);
    ASSERT_EQ(Run({start, "--vary", "surface:1", "--vary", "surface:2", "--target", "efl=100mm", "--minimize", "sa",
                   "--epd", "10mm", "-o", written}),
              kCommandDone)
        << err;
    const Design w = Written();
    const Extended r1 = w.CurvatureSamples(1, 0), r2 = w.CurvatureSamples(2, 0);
    EXPECT_NEAR(double((r2 + r1) / (r2 - r1)), 2 * (n * n - 1) / (n + 2), 1e-4) << out;
    EXPECT_LE(Relative(*FirstOrderAt(w, 1).efl, 0.1), 1e-12);
    EXPECT_NE(out.find("positive definite: a minimum"), std::string::npos) << out;
  }
}

// The third-order spherical aberration S_I of a design, its entrance pupil
// d across at its first surface.
Double SphericalSum(const Design& d, Double pupil) {
  AnalysisRequest asked;
  asked.aperture = ApertureSetup{StopPlace{1, 0}, Aperture{ApertureKind::EntrancePupilDiameter, pupil}, {}, {}};
  asked.parts = {.firstOrder = false, .thirdOrder = true};
  return Analyse(d, asked).primary->thirdOrder->sums.total.sphericalI;
}

// The plano-convex lens bent for the least spherical aberration at 100 mm
// with --minimize: its bending against a scan of bendings at that focal
// length, the back curvature from the thick-lens formula for each front
// curvature, S_I from the analysis of each, the least refined tenfold four
// times.
TEST_F(DesignersSolve, AThickSingletsLeastSphericalAgreesWithAScan) {
  ASSERT_EQ(Run({Lens(PlanoConvexJson()), "--vary", "surface:1", "--vary", "surface:2", "--target", "efl=100mm",
                 "--minimize", "sa", "--epd", "25mm", "--format", "design", "-o", written}),
            kCommandDone)
      << err;
  const Design solved = Written();
  const Extended n = solved.RefractiveIndex(1, 1), t = 0.0036, f = 0.1;
  const auto bent = [&](Extended c1) {
    Design d = solved;
    const Extended c2 = (1 / (f * (n - 1)) - c1) / ((n - 1) * t * c1 / n - 1);
    d.CurvatureSamples(1, 0) = StoreDouble(1 / c1);
    d.CurvatureSamples(2, 0) = StoreDouble(1 / c2);
    return d;
  };
  Extended best = 25, step = 1, least = SphericalSum(bent(best), 0.025); // R1 from 22 to 200 mm first
  for (int refine = 0; refine < 5; ++refine, step /= 10) {
    const Extended centre = best;
    for (int k = -20; k <= 20; ++k) {
      const Extended c1 = centre + k * step;
      if (const Extended sa = SphericalSum(bent(c1), 0.025); sa < least) least = sa, best = c1;
    }
  }
  const Extended c1 = 1 / Extended(solved.CurvatureSamples(1, 0));
  EXPECT_LE(std::fabs(c1 - best), 2 * step * 10) << double(c1) << " " << double(best);
  EXPECT_LE(Relative(SphericalSum(solved, 0.025), least), 1e-9);
  EXPECT_LE(Relative(*FirstOrderAt(solved, 1).efl, 0.1), 1e-12);
  // The text's value of the minimised sum, in the lens's millimetres.
  std::smatch shown;
  ASSERT_TRUE(std::regex_search(out, shown, std::regex("minimised sa at 587.6 nm: (\\S+) mm"))) << out;
  EXPECT_LE(Relative(std::stold(shown[1].str()) / 1000, SphericalSum(solved, 0.025)), 1e-12) << out;
}

// Where the lens has an aperture a result must be a lens that can be made:
// spherical aberration of 0 alone bends the plano-convex lens's front to a
// radius of a third of a millimetre, which cannot hold the 25 mm beam (the
// marginal ray 12.5 mm high on the stop at the first surface); a thickness
// for an efl that leaves a negative edge is refused with the edge the sags
// give, t - 2 h^2 / (R + sqrt(R^2 - h^2)) for the equi-convex R = 50 mm at
// h = 12.5 mm. Without an aperture there are no such bounds.
TEST_F(DesignersSolve, AResultThatCannotBeMadeIsNeverMet) {
  EXPECT_EQ(Run({Lens(PlanoConvexJson()), "--vary", "surface:1", "--target", "sa=0", "--epd", "25mm", "-o", written}),
            kCommandRefused)
      << out;
  EXPECT_NE(err.find("surface 1 (element 1) cannot hold the beam: |R| = "), std::string::npos) << err;
  EXPECT_NE(err.find("reach 12.5 mm on it"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(written));

  // n = 1.5: 1/f = (n-1) 2/R - (n-1)^2 t / (n R^2) with t = 2 mm.
  Design d = testing::Singlet(1.5, 0.05, -0.05, 0.006);
  d.RefractiveIndex(0, 1) = d.RefractiveIndex(2, 1) = 1;
  Start(d);
  const Extended t = 0.002, r = 0.05, h = 0.0125;
  const Extended f = 1 / (0.5L * 2 / r - 0.25L * t / (1.5L * r * r));
  const std::string efl = "efl=" + PersonForm(StoreDouble(f));
  EXPECT_EQ(Run({start, "--vary", "thickness:1", "--target", efl, "--epd", "25mm", "-o", written}), kCommandRefused);
  std::smatch edge;
  ASSERT_TRUE(std::regex_search(err, edge, std::regex("element 1's edge thickness is (\\S+) m, less than the least "
                                                      "\\.0005 m \\(--min-edge\\)")))
      << err;
  EXPECT_LE(Relative(std::stold(edge[1].str()), t - 2 * h * h / (r + std::sqrt(r * r - h * h))), 1e-9) << err;
  // Without the aperture the thickness is found, 2 mm.
  ASSERT_EQ(Run({start, "--vary", "thickness:1", "--target", efl, "-o", written}), kCommandDone) << err;
  EXPECT_LE(Relative(Written().DistanceSamples(1, 0), t), 1e-9);
  EXPECT_EQ(out.find("bounds of a lens"), std::string::npos) << out;
}

// A bound the free minimum breaks becomes active: the plano-convex lens's
// back focal distance f - t/n for f = 100 mm (R1 = (n - 1) f, whatever t)
// asked of its thickness is least, 0, at t = 0.2 mm; with the least centre
// thickness 0.1 mm that is the answer, with the default 0.5 mm the
// thickness is held there, and the answer says so.
TEST_F(DesignersSolve, AMinimisationHoldsABoundItsFreeMinimumBreaks) {
  const Extended n = 1.516798; // N-BK7 at 587.6 nm as the glass catalogue gives it, checked below
  const std::string bfd = "bfd=" + PersonForm(StoreDouble(100 - 0.2L / n)) + "mm";
  for (const auto& [least, thickness] : {std::pair{"0.1mm", 0.0002L}, std::pair{"0.5mm", 0.0005L}}) {
    SCOPED_TRACE(least);
    ASSERT_EQ(Run({Lens(PlanoConvexJson()), "--vary", "surface:1", "--vary", "thickness:1", "--target", "efl=100mm",
                   "--minimize", bfd, "--epd", "5mm", "--min-edge", ".02mm", "--min-thickness", least, "--format",
                   "design", "-o", written}),
              kCommandDone)
        << err;
    const Design d = Written();
    EXPECT_NEAR(double(d.RefractiveIndex(1, 1)), double(n), 1e-6);
    // The free minimum at t = n (f - bfd) with the glass's own index.
    const Extended expected = thickness < 0.0003L ? thickness * Extended(d.RefractiveIndex(1, 1)) / n : thickness;
    EXPECT_LE(Relative(d.DistanceSamples(1, 0), expected), 1e-9) << out;
    EXPECT_LE(Relative(d.CurvatureSamples(1, 0), (d.RefractiveIndex(1, 1) - 1) * 0.1L), 1e-12);
    EXPECT_EQ(out.find("active bound") != std::string::npos, thickness > 0.0003L) << out;
  }
  EXPECT_NE(out.find("active bound, held at its least: element 1's centre thickness"), std::string::npos) << out;
  ASSERT_EQ(Run({Lens(PlanoConvexJson()), "--vary", "surface:1", "--vary", "thickness:1", "--target", "efl=100mm",
                 "--minimize", bfd, "--epd", "5mm", "--min-edge", ".02mm", "--json", "-o", written}),
            kCommandDone)
      << err;
  const nlohmann::json bounds = nlohmann::json::parse(out)["bounds"];
  ASSERT_EQ(bounds["active"].size(), 1u) << out;
  EXPECT_EQ(bounds["active"][0]["bound"], "centre thickness");
  EXPECT_EQ(bounds["active"][0]["least"], 0.0005);
}

} // namespace
} // namespace vitraro
