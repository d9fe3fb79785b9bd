// An f-number is held at the reference wavelength: the entrance pupil is
// |EFL| / N there. A plano-convex singlet whose glass has another index at
// each wavelength has another focal length at each, R / (n - 1), so the
// pupil tells which wavelength set it.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/command_support.h"
#include "model/flat.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;

constexpr long double kR = 0.1;              // the curved front, m
constexpr long double kIndex[] = {1.5, 1.6}; // the glass at wavelengths 1 and 2
constexpr long double kFNumber = 4;

// The spherical aberration sum S_I (Welford's convention, S_I = -sum A^2 y
// delta(u/n)) of the lens in air with the stop at its front, the object at
// infinity, the marginal ray at height y: the front adds y^4 (n - 1) /
// (n^2 R^3); the flat back, met at y (1 - t (n - 1) / (n R)) by the ray of
// angle -y (n - 1) / (n R), adds y^3 (n - 1)^3 (1 - 1 / n^2) / R^3 times that
// height.
long double SphericalSum(long double n, long double t, long double y) {
  const long double front = std::pow(y, 4) * (n - 1) / (n * n * std::pow(kR, 3));
  const long double backHeight = y * (1 - t * (n - 1) / (n * kR));
  const long double back = std::pow(y, 3) * std::pow(n - 1, 3) * (1 - 1 / (n * n)) / std::pow(kR, 3) * backHeight;
  return front + back;
}

// The marginal ray's height at the pupil's edge for the f-number at
// wavelength w: half of EFL / N, the EFL R / (n - 1).
long double PupilRadius(int w) { return kR / (kIndex[w - 1] - 1) / kFNumber / 2; }

class FNumberReferenceTest : public ::testing::Test {
protected:
  void SetUp() override { Save(0.005); }
  void Save(Double thickness) {
    Design d;
    SizeNewDesign(d, 1, 2);
    d.Wavelength(1) = 5.876e-7;
    d.Wavelength(2) = 4.861e-7;
    for (int w : {1, 2}) {
      d.RefractiveIndex(0, w) = d.RefractiveIndex(2, w) = 1;
      d.RefractiveIndex(1, w) = static_cast<Double>(kIndex[w - 1]);
    }
    d.CurvatureSamples(1, 0) = static_cast<Double>(kR);
    d.CurvatureSamples(2, 0) = kFlatRadius;
    d.DistanceSamples(1, 0) = thickness;
    WriteDesignFile(path, d);
  }
  testing::Outcome Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, path);
    testing::Outcome o = RunCommand(arguments);
    EXPECT_EQ(o.status, 0) << o.err;
    return o;
  }

  testing::ScratchDirectory dir;
  std::string path = dir / "design";
};

// aberrations: the sums at the reference wavelength are those of its own
// f-number's pupil, and the listing names that pupil.
TEST_F(FNumberReferenceTest, AberrationsTakeThePupilOfTheReferenceWavelength) {
  const struct {
    std::vector<std::string> wavelength;
    int reference;
    const char* pupil;
  } cases[] = {{{}, 1, "0.05 m"}, {{"--wavelength", "1"}, 1, "0.05 m"}, {{"--wavelength", "2"}, 2, "0.04166666667 m"}};
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"aberrations", "--stop", "1", "--fno", "4"};
    arguments.insert(arguments.end(), c.wavelength.begin(), c.wavelength.end());
    const std::string text = Run(arguments).out;
    EXPECT_NE(text.find("\nEntrance pupil diameter " + std::string(c.pupil) + "\n"), std::string::npos) << text;
    arguments.push_back("--json");
    const json sums = json::parse(Run(arguments).out).at("total");
    const long double expected = SphericalSum(kIndex[c.reference - 1], 0.005, PupilRadius(c.reference));
    EXPECT_NEAR(sums.at("S_I").get<double>(), expected, 1e-12 * expected) << "reference " << c.reference;
  }
}

// solve: a spherical-aberration goal at the reference wavelength is met with
// that wavelength's pupil; the thickness that gives the sum worked for 8 mm
// by hand is found again.
TEST_F(FNumberReferenceTest, SolveTakesThePupilOfTheReferenceWavelength) {
  const long double target = SphericalSum(kIndex[1], 0.008, PupilRadius(2));
  char goal[64];
  std::snprintf(goal, sizeof goal, "sa=%.17Lg", target);
  const std::string written = dir / "solved";
  const json j = json::parse(Run({"solve", "--vary", "thickness:1", "--target", goal, "--stop", "1", "--fno", "4",
                                  "--wavelength", "2", "--json", "-o", written})
                                 .out);
  EXPECT_NEAR(j.at("parameters").at(0).at("value").get<double>(), 0.008, 1e-12);
}

// info lists every wavelength with the pupil its first wavelength's
// f-number sets.
TEST_F(FNumberReferenceTest, InfoKeepsThePupilOfTheFirstWavelength) {
  const json j = json::parse(Run({"info", "--stop", "1", "--fno", "4", "--json"}).out);
  for (int w : {0, 1})
    EXPECT_NEAR(j.at("wavelengths").at(w).at("entrance_pupil").at("diameter").get<double>(), 2 * PupilRadius(1), 1e-15);
}

} // namespace
} // namespace vitraro
