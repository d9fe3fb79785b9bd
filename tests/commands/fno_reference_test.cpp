// An f-number is held at the reference wavelength: the entrance pupil is
// |EFL| / N there. A plano-convex singlet whose glass has another index at
// each wavelength has another focal length at each, R / (n - 1), so the
// pupil tells which wavelength set it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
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

// solve: a spherical-aberration goal is met with the primary wavelength's
// pupil, at the primary or, written sa@W, at another wavelength; the
// thickness that gives the sum worked for 8 mm by hand is found again.
TEST_F(FNumberReferenceTest, SolveTakesThePupilOfThePrimary) {
  const struct {
    const char* name;
    int at, primary;
  } cases[] = {{"sa", 2, 2}, {"sa@2", 2, 1}, {"sa@1", 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " primary " + std::to_string(c.primary));
    const long double target = SphericalSum(kIndex[c.at - 1], 0.008, PupilRadius(c.primary));
    char goal[64];
    std::snprintf(goal, sizeof goal, "%s=%.17Lg", c.name, target);
    const std::string written = dir / "solved";
    const json j = json::parse(Run({"solve", "--vary", "thickness:1", "--target", goal, "--stop", "1", "--fno", "4",
                                    "--wavelength", std::to_string(c.primary), "--json", "-o", written})
                                   .out);
    EXPECT_NEAR(j.at("parameters").at(0).at("value").get<double>(), 0.008, 1e-12);
  }
}

// info and aberrations hold the pupil the primary wavelength's f-number
// sets, the first wavelength's unless --wavelength names another: every
// wavelength keeps that pupil, the primary's own f-number is the one asked,
// and aberrations' pupil is info's.
TEST_F(FNumberReferenceTest, InfoAndAberrationsHoldThePupilOfThePrimary) {
  const struct {
    std::vector<std::string> wavelength;
    int primary;
  } cases[] = {{{}, 1}, {{"--wavelength", "1"}, 1}, {{"--wavelength", "2"}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.primary);
    std::vector<std::string> info = {"info", "--stop", "1", "--fno", "4", "--json"};
    info.insert(info.end(), c.wavelength.begin(), c.wavelength.end());
    const json j = json::parse(Run(info).out);
    EXPECT_EQ(j.at("primary").get<int>(), c.primary);
    for (int w : {0, 1})
      EXPECT_NEAR(j.at("wavelengths").at(w).at("entrance_pupil").at("diameter").get<double>(),
                  2 * PupilRadius(c.primary), 1e-15);
    EXPECT_NEAR(j.at("wavelengths").at(c.primary - 1).at("f_number").get<double>(), kFNumber, 1e-14);
    EXPECT_GT(std::fabs(j.at("wavelengths").at(2 - c.primary).at("f_number").get<double>() - kFNumber), 0.1);

    std::vector<std::string> aberrations = {"aberrations", "--stop", "1", "--fno", "4"};
    aberrations.insert(aberrations.end(), c.wavelength.begin(), c.wavelength.end());
    const std::string text = Run(aberrations).out;
    const std::size_t at = text.find("\nEntrance pupil diameter ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(at + 25)), 2 * PupilRadius(c.primary), 1e-11) << text;
  }
}

// A cell of the row of info's table of the other wavelengths that opens
// with the label, as a number; NaN when there is no such row.
double TableCell(const std::string& text, const std::string& label) {
  const std::size_t table = text.find("\nOther wavelengths");
  if (table == std::string::npos) return std::nan("");
  const std::size_t at = text.find("\n  " + label + "  ", table);
  if (at == std::string::npos) return std::nan("");
  return std::stod(text.substr(at + 3 + label.size()));
}

// Several wavelengths: the primary in full, the others in one table of
// focal data, pupils and differences from the primary, each line within 80
// columns; --all-wavelengths lists each in full. The plano-convex lens's
// EFL is R / (n - 1) at each wavelength and its BFD the EFL less t / n.
TEST_F(FNumberReferenceTest, TheOtherWavelengthsAreOneTable) {
  const long double t = 0.005;
  const auto efl = [](int w) { return kR / (kIndex[w - 1] - 1); };
  const auto bfd = [&](int w) { return efl(w) - t / kIndex[w - 1]; };
  for (int primary : {1, 2}) {
    SCOPED_TRACE(primary);
    const int other = 3 - primary;
    const std::string text =
        Run({"info", "--stop", "1", "--fno", "4", "--units", "mm", "--wavelength", std::to_string(primary)}).out;
    EXPECT_NE(text.find("\nWavelength " + std::to_string(primary) + ", the primary: "), std::string::npos) << text;
    EXPECT_EQ(text.find("\nWavelength " + std::to_string(other)), std::string::npos) << text;
    EXPECT_NEAR(TableCell(text, "Effective focal length"), 1000 * efl(other), 1e-7) << text;
    EXPECT_NEAR(TableCell(text, "Back focal distance"), 1000 * bfd(other), 1e-7) << text;
    EXPECT_NEAR(TableCell(text, "  diameter"), 2000 * PupilRadius(primary), 1e-7) << text;
    EXPECT_NEAR(TableCell(text, "F-number"), efl(other) / (2 * PupilRadius(primary)), 1e-9) << text;
    EXPECT_NEAR(TableCell(text, "  effective focal length"), 1000 * (efl(other) - efl(primary)), 1e-7) << text;
    EXPECT_NEAR(TableCell(text, "  back focal distance"), 1000 * (bfd(other) - bfd(primary)), 1e-7) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;

    const std::string all = Run({"info", "--stop", "1", "--fno", "4", "--units", "mm", "--all-wavelengths",
                                 "--wavelength", std::to_string(primary)})
                                .out;
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), std::count(all.begin(), all.end(), '\n'));
    for (int w : {1, 2}) EXPECT_NE(all.find("\nWavelength " + std::to_string(w) + ": "), std::string::npos) << all;
    EXPECT_NE(all.find("The primary wavelength: " + std::to_string(primary) + " ("), std::string::npos) << all;
    EXPECT_EQ(all.find("Other wavelengths"), std::string::npos) << all;
  }
}

} // namespace
} // namespace vitraro
