#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "commands/command_support.h"
#include "model/flat.h"
#include "optics/optics_support.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;

// One thick element between media of index n1 (before) and n2 (after):
// surfaces r1 and r2 (the value entered, which acts as the radius), glass of
// index n, thickness t. The textbook first-order data, from the powers of the
// two surfaces, not from matrices.
struct ThickLens {
  long double n1, n, n2, r1, r2, t;
  long double P1() const { return (n - n1) / r1; }
  long double P2() const { return (n2 - n) / r2; }
  long double Power() const { return P1() + P2() - P1() * P2() * t / n; }
  // Principal planes from the first and from the last vertex.
  long double H() const { return n1 * P2() * t / (n * Power()); }
  long double HBack() const { return -n2 * P1() * t / (n * Power()); }
};

// The first-order data a system of power P between media n and n' must
// have, from its principal planes.
struct Expected {
  long double power, efl, ffl, bfl, ffd, bfd, h, hBack, nodal, nodalBack;
};
Expected FromPrincipalPlanes(long double power, long double n, long double n2, long double h, long double hBack) {
  const long double f = -n / power, fBack = n2 / power;
  return {power, 1 / power, f, fBack, h + f, hBack + fBack, h, hBack, h + f + fBack, hBack + f + fBack};
}
Expected Of(const ThickLens& l) { return FromPrincipalPlanes(l.Power(), l.n1, l.n2, l.H(), l.HBack()); }

// Two thick elements a and b with a spacing s of index ns between them:
// Gullstrand's combination of the two, each reduced to its power and
// principal planes.
Expected Of(const ThickLens& a, long double s, long double ns, const ThickLens& b) {
  const long double e = -a.HBack() + s + b.H(); // from a's back to b's front principal plane
  const long double power = a.Power() + b.Power() - e * a.Power() * b.Power() / ns;
  const long double h = a.H() + a.n1 * e * b.Power() / (ns * power);
  const long double hBack = b.HBack() - b.n2 * e * a.Power() / (ns * power);
  return FromPrincipalPlanes(power, a.n1, b.n2, h, hBack);
}

class InfoCommandTest : public ::testing::Test {
protected:
  // A design of the given elements at one or more wavelengths; element k at
  // wavelength w has glass index glass[k][w].
  void Element(int e, long double r1, long double r2, long double t) {
    d.CurvatureSamples(2 * e - 1, 0) = static_cast<Double>(r1);
    d.CurvatureSamples(2 * e, 0) = static_cast<Double>(r2);
    d.DistanceSamples(2 * e - 1, 0) = static_cast<Double>(t);
  }
  json Info(std::vector<std::string> more = {}) {
    WriteDesignFile(path, d);
    std::vector<std::string> arguments = {"info", path, "--json"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const auto o = RunCommand(arguments);
    EXPECT_EQ(o.status, 0) << o.err;
    return json::parse(o.out);
  }

  testing::ScratchDirectory dir;
  std::string path = dir / "design";
  Design d;
};

void ExpectFirstOrder(const json& w, const Expected& x) {
  const auto near = [&](const char* key, long double expected) {
    ASSERT_TRUE(w.at(key).is_number()) << key;
    EXPECT_NEAR(w.at(key).get<double>(), static_cast<double>(expected), 1e-12 * std::fabs(expected) + 1e-15) << key;
  };
  EXPECT_FALSE(w.at("afocal").get<bool>());
  near("power", x.power);
  near("efl", x.efl);
  near("front_focal_length", x.ffl);
  near("back_focal_length", x.bfl);
  near("ffd", x.ffd);
  near("bfd", x.bfd);
  near("front_principal_plane", x.h);
  near("back_principal_plane", x.hBack);
  near("front_nodal_point", x.nodal);
  near("back_nodal_point", x.nodalBack);
  EXPECT_NEAR(w.at("determinant").get<double>(), 1, 1e-14);
}

TEST_F(InfoCommandTest, TheWorkedExample) {
  SizeNewDesign(d, 1, 1);
  d.Wavelength(1) = 5.5e-7;
  d.RefractiveIndex(0, 1) = 1;
  d.RefractiveIndex(1, 1) = 1.5;
  d.RefractiveIndex(2, 1) = 1;
  Element(1, 0.1, -0.1, 0.01);
  const json info = Info({"--ray", "0,.001"});
  const json& w = info.at("wavelengths").at(0);
  EXPECT_NEAR(w.at("power").get<double>(), 9.8333333333333333, 1e-14);
  EXPECT_NEAR(w.at("efl").get<double>(), 0.10169491525423729, 1e-16);
  const auto& m = w.at("system_matrix");
  EXPECT_NEAR(m[0][0].get<double>(), 0.9666666666666667, 1e-15);
  EXPECT_NEAR(m[0][1].get<double>(), 9.8333333333333333, 1e-14);
  EXPECT_NEAR(m[1][0].get<double>(), -0.0066666666666666667, 1e-17);
  EXPECT_NEAR(m[1][1].get<double>(), 0.9666666666666667, 1e-15);
  ExpectFirstOrder(w, Of(ThickLens{1, 1.5, 1, 0.1, -0.1, 0.01}));
  EXPECT_EQ(w.at("total_track").get<double>(), 0.01);
  EXPECT_EQ(w.at("wavelength_m").get<double>(), 5.5e-7);

  // The back focal distance is the program's focal distance times the output
  // index, to the focal distance's single precision.
  const json& ray = w.at("ray");
  const double focal = ray.at("focal_distance").get<double>();
  EXPECT_NEAR(focal * 1.0, w.at("bfd").get<double>(), 1e-7 * focal);
  EXPECT_EQ(ray.at("focal_distance").get<double>(), static_cast<double>(static_cast<float>(focal)));
  EXPECT_NEAR(ray.at("crossing_distance").get<double>(), w.at("bfd").get<double>(), 1e-16);
  EXPECT_EQ(ray.at("height").get<double>(), static_cast<double>(0.001f));
  EXPECT_TRUE(info.at("chromatic_focal_shift").is_null());
}

// The text of the worked example names what it shows: the matrix's rows and
// columns, the unit of every value; --units mm gives every length in mm
// (the matrix's lower left, -t/n, a length; its upper right, the power, per
// mm), the JSON staying in metres. Each line fits 80 columns.
TEST_F(InfoCommandTest, TheTextNamesItsUnitsInMetresOrMillimetres) {
  SizeNewDesign(d, 1, 2);
  d.Wavelength(1) = 5.5e-7;
  d.Wavelength(2) = Double{Single{486.1f}} * 1e-9; // a SINGLE of nanometres, as a colour preset stores it
  for (int w = 1; w <= 2; ++w) {
    d.RefractiveIndex(0, w) = 1;
    d.RefractiveIndex(1, w) = w == 1 ? 1.5 : 1.6;
    d.RefractiveIndex(2, w) = 1;
  }
  Element(1, 0.1, -0.1, 0.01);
  WriteDesignFile(path, d);
  const auto metres = RunCommand({"info", path, "--ray", "0,.001", "--all-wavelengths"});
  const auto mm = RunCommand({"info", path, "--ray", "0,1mm", "--units", "mm", "--all-wavelengths"});
  ASSERT_EQ(metres.status, 0) << metres.err;
  ASSERT_EQ(mm.status, 0) << mm.err;
  const char* const inMetres[] = {
      "Distances in metres, positive in the direction of the light from the point",
      "Wavelength 2: 486.1 nm (input index 1, output index 1)",
      "  System matrix             on the column (reduced angle in rad, height in m)",
      "                            reduced angle in    height in",
      "    reduced angle out       0.9666666667        9.833333333 1/m",
      "    height out              -0.006666666667 m   0.9666666667",
      "  Power                     9.833333333 1/m",
      "  Effective focal length    0.1016949153 m        1 / power",
      "  Total track               0.01 m                first vertex to the last",
      "  Ray of angle 0 rad at height 0.001 m (reduced angle 0 rad)",
      "    Focal distance          9.830508E-02 m        as in the results file",
      "  (the back focal distance at 550 nm less that at 486.1 nm)",
  };
  const char* const inMm[] = {
      "Distances in mm, positive in the direction of the light from the point",
      "  System matrix             on the column (reduced angle in rad, height in mm)",
      "    reduced angle out       0.9666666667       0.009833333333 1/mm",
      "    height out              -6.666666667 mm    0.9666666667",
      "  Power                     0.009833333333 1/mm",
      "  Effective focal length    101.6949153 mm        1 / power",
      "  Back focal distance       98.30508475 mm        from the last vertex",
      "  Total track               10 mm                 first vertex to the last",
      "  Ray of angle 0 rad at height 1 mm (reduced angle 0 rad)",
      "    Focal distance          98.30508 mm           results file: 9.830508E-02 m",
  };
  for (const auto& [text, lines] :
       {std::pair{metres.out, std::vector<std::string>(std::begin(inMetres), std::end(inMetres))},
        std::pair{mm.out, std::vector<std::string>(std::begin(inMm), std::end(inMm))}}) {
    for (const std::string& line : lines)
      EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
  }
  EXPECT_EQ(RunCommand({"info", path, "--units", "mm", "--json"}).out, RunCommand({"info", path, "--json"}).out);
  const auto refused = RunCommand({"info", path, "--units", "in"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.err.starts_with("vitraro: --units: \"in\": m, cm, mm, um or nm is expected\n")) << refused.err;
}

TEST_F(InfoCommandTest, ThickLensesAgainstTheirFormulas) {
  struct Case {
    const char* what;
    ThickLens lens;
  };
  const Case cases[] = {
      {"biconvex in air", {1.0003000497817993, 1.6, 1.0003000497817993, 0.05, -0.08, 0.006}},
      {"negative meniscus from water into air", {1.333, 1.5, 1.0003000497817993, 0.05, 0.03, 0.003}},
      {"biconcave, thick", {1, 1.7, 1, -0.04, 0.06, 0.02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SizeNewDesign(d, 1, 1);
    d.Wavelength(1) = 5.876e-7;
    d.RefractiveIndex(0, 1) = static_cast<Double>(c.lens.n1);
    d.RefractiveIndex(1, 1) = static_cast<Double>(c.lens.n);
    d.RefractiveIndex(2, 1) = static_cast<Double>(c.lens.n2);
    Element(1, c.lens.r1, c.lens.r2, c.lens.t);
    const json info = Info();
    ExpectFirstOrder(info.at("wavelengths").at(0), Of(c.lens));
  }
  // The meniscus is a negative lens: its back focal point lies in front of it.
  EXPECT_LT(Of(cases[1].lens).bfd, 0);
}

// Two elements, the output medium water, at two wavelengths: each
// wavelength against Gullstrand's combination, and the chromatic focal shift
// from the two back focal distances.
TEST_F(InfoCommandTest, TwoElementsIntoWaterAtTwoWavelengths) {
  SizeNewDesign(d, 2, 2);
  d.Wavelength(1) = 6.563e-7;
  d.Wavelength(2) = 4.861e-7;
  const long double glass1[] = {1.5143, 1.5224}, glass2[] = {1.6165, 1.6321}, space = 1.0003000497817993,
                    water[] = {1.3311, 1.3371};
  for (int w = 1; w <= 2; ++w) {
    d.RefractiveIndex(0, w) = static_cast<Double>(space);
    d.RefractiveIndex(1, w) = static_cast<Double>(glass1[w - 1]);
    d.RefractiveIndex(2, w) = static_cast<Double>(space);
    d.RefractiveIndex(3, w) = static_cast<Double>(glass2[w - 1]);
    d.RefractiveIndex(4, w) = static_cast<Double>(water[w - 1]);
  }
  Element(1, 0.06, -0.05, 0.008);
  d.DistanceSamples(2, 0) = 0.004;
  Element(2, -0.045, -0.3, 0.003);
  const json info = Info();

  long double bfd[2];
  for (int w = 0; w < 2; ++w) {
    SCOPED_TRACE(w + 1);
    const ThickLens a{space, glass1[w], space, 0.06, -0.05, 0.008};
    const ThickLens b{space, glass2[w], water[w], -0.045, -0.3, 0.003};
    const Expected x = Of(a, 0.004, space, b);
    ExpectFirstOrder(info.at("wavelengths").at(w), x);
    EXPECT_NEAR(info.at("wavelengths").at(w).at("total_track").get<double>(), 0.015, 1e-17);
    bfd[w] = x.bfd;
  }
  // Longest wavelength (the first here) less the shortest.
  EXPECT_NEAR(info.at("chromatic_focal_shift").get<double>(), static_cast<double>(bfd[0] - bfd[1]), 1e-14);
}

// A paraxial trace of the marginal ray through surfaces of values r[s]
// between indices n[s-1] and n[s], spaced t[s], in the usual form: slope u,
// n'u' = nu - y (n' - n) / r, y' = y + t u'. Returns the power -n'u'/y of a
// ray entering parallel to the axis at height y, and the back focal distance
// -y/u' from the last surface.
struct YnuTrace {
  long double power, bfd, ffd;
};
YnuTrace TraceYnu(const std::vector<long double>& r, const std::vector<long double>& n,
                  const std::vector<long double>& t) {
  const auto forward = [&](bool reversed) {
    const std::size_t k = r.size();
    long double y = 1, u = 0;
    for (std::size_t i = 0; i < k; ++i) {
      // Reversed: the system seen from behind, surfaces in the other order
      // with their signs turned.
      const std::size_t s = reversed ? k - 1 - i : i;
      const long double before = reversed ? n[s + 1] : n[s], after = reversed ? n[s] : n[s + 1];
      const long double radius = reversed ? -r[s] : r[s];
      u = (before * u - y * (after - before) / radius) / after;
      if (i + 1 < k) y += (reversed ? t[s - 1] : t[s]) * u;
    }
    return std::pair{-(reversed ? n.front() : n.back()) * u, -y / u};
  };
  const auto [power, bfd] = forward(false);
  const auto [powerBack, ffdBack] = forward(true);
  (void)powerBack;
  return {power, bfd, -ffdBack};
}

// A cemented doublet typed as two elements with a spacing of 0 between them:
// the two refractions at the common surface make one cemented interface, and
// the first-order data are those of the three-surface trace; the run's 1e-6
// gap would move the focal length by about 1e-4 of itself.
TEST_F(InfoCommandTest, ACementedDoubletInContactIsItsThreeSurfaceTrace) {
  // A 100 mm achromat: crown 1.5168, flint 1.6200, radii 61.07, -44.42,
  // -129.0 mm, thicknesses 4 and 2.5 mm.
  SizeNewDesign(d, 2, 1);
  d.Wavelength(1) = 5.876e-7;
  const long double crown = 1.5168, flint = 1.62;
  d.RefractiveIndex(0, 1) = d.RefractiveIndex(4, 1) = 1;
  d.RefractiveIndex(1, 1) = static_cast<Double>(crown);
  d.RefractiveIndex(2, 1) = 1; // the space of no thickness between them
  d.RefractiveIndex(3, 1) = static_cast<Double>(flint);
  Element(1, 0.06107, -0.04442, 0.004);
  d.DistanceSamples(2, 0) = 0;
  Element(2, -0.04442, -0.129, 0.0025);
  const json w = Info().at("wavelengths").at(0);
  const YnuTrace x = TraceYnu({0.06107L, -0.04442L, -0.129L}, {1, crown, flint, 1}, {0.004L, 0.0025L});
  EXPECT_NEAR(w.at("power").get<double>(), static_cast<double>(x.power), 1e-13 * x.power);
  EXPECT_NEAR(w.at("efl").get<double>(), static_cast<double>(1 / x.power), 1e-13 / x.power);
  EXPECT_NEAR(w.at("bfd").get<double>(), static_cast<double>(x.bfd), 1e-13 * x.bfd);
  EXPECT_NEAR(w.at("ffd").get<double>(), static_cast<double>(x.ffd), -1e-13 * x.ffd);
  EXPECT_NEAR(w.at("back_principal_plane").get<double>(), static_cast<double>(x.bfd - 1 / x.power), 1e-14);
  EXPECT_NEAR(w.at("front_principal_plane").get<double>(), static_cast<double>(x.ffd + 1 / x.power), 1e-14);
  EXPECT_NEAR(w.at("total_track").get<double>(), 0.0065, 1e-17);
}

// A Keplerian telescope of two thin lenses (thickness 0) of 100 and 20 mm
// focal length, 120 mm apart, typed as decimals: its power is not exactly 0
// in binary, but it is afocal, with the angular magnification -f1/f2 = -5.
TEST_F(InfoCommandTest, AThinLensTelescopeTypedAsDecimalsIsAfocal) {
  SizeNewDesign(d, 2, 1);
  d.Wavelength(1) = 5.5e-7;
  for (int m = 0; m <= 4; ++m) d.RefractiveIndex(m, 1) = m % 2 ? 1.5 : 1;
  // 1/f = (n - 1)(1/r1 - 1/r2).
  Element(1, 0.1, -0.1, 0);
  d.DistanceSamples(2, 0) = 0.12;
  Element(2, 0.02, -0.02, 0);
  const json w = Info().at("wavelengths").at(0);
  EXPECT_NE(w.at("power").get<double>(), 0) << "the rounding no longer leaves a power to tell from 0";
  EXPECT_LT(std::fabs(w.at("power").get<double>()), 1e-12);
  EXPECT_TRUE(w.at("afocal").get<bool>());
  EXPECT_TRUE(w.at("efl").is_null());
  EXPECT_NEAR(w.at("angular_magnification").get<double>(), -5, 1e-12);
  const auto text = RunCommand({"info", path});
  EXPECT_NE(text.out.find("  Angular magnification     -5 "), std::string::npos) << text.out;

  // Spaced 1 mm more it has a focal length, -f1 f2 / (d - f1 - f2) = -2 m.
  d.DistanceSamples(2, 0) = 0.121;
  const json near = Info().at("wavelengths").at(0);
  EXPECT_FALSE(near.at("afocal").get<bool>());
  EXPECT_NEAR(near.at("efl").get<double>(), -2, 1e-10);
  EXPECT_TRUE(near.at("angular_magnification").is_null());
}

// An afocal pair: every product exact in binary, so the power is exactly 0.
// Nothing after the power exists; none is printed as a number, in JSON or
// as text; a ray parallel to the axis leaves parallel, without focal distance.
TEST_F(InfoCommandTest, AnAfocalPairIsReportedAsAfocal) {
  SizeNewDesign(d, 2, 2);
  for (int w = 1; w <= 2; ++w) {
    d.Wavelength(w) = 5e-7 + 1e-7 * w;
    for (int m = 0; m <= 4; ++m) d.RefractiveIndex(m, w) = m % 2 ? 2 : 1;
  }
  Element(1, 0.5, -1, 1);
  d.DistanceSamples(2, 0) = 0.25;
  Element(2, 0.5, -1, 1);
  const json info = Info({"--ray", "0,.001"});
  for (const json& w : info.at("wavelengths")) {
    EXPECT_EQ(w.at("power").get<double>(), 0);
    EXPECT_TRUE(w.at("afocal").get<bool>());
    for (const char* key : {"efl", "front_focal_length", "back_focal_length", "bfd", "ffd", "front_principal_plane",
                            "back_principal_plane", "front_nodal_point", "back_nodal_point"})
      EXPECT_TRUE(w.at(key).is_null()) << key;
    EXPECT_EQ(w.at("ray").at("output_reduced_angle").get<double>(), 0);
    EXPECT_TRUE(w.at("ray").at("focal_distance").is_null());
    EXPECT_TRUE(w.at("ray").at("crossing_distance").is_null());
  }
  EXPECT_TRUE(info.at("chromatic_focal_shift").is_null());

  const auto text = RunCommand({"info", path, "--ray", "0,.001"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("afocal"), std::string::npos) << text.out;
  EXPECT_FALSE(std::regex_search(text.out, std::regex("\\b(inf|nan)\\b", std::regex::icase))) << text.out;
  for (const char* bad : {"Focal distance ", "Back focal distance"})
    EXPECT_EQ(text.out.find(bad), std::string::npos) << bad << " in:\n" << text.out;
}

// The values entry 6 starts from: sample 0 of a varied parameter; a first
// distance of 0 is contact in the first-order data, as 1e-6 only in the
// ray's focal distance; the text says so.
TEST_F(InfoCommandTest, VariedParametersAreTakenAtSampleZero) {
  SizeNewDesign(d, 1, 1);
  d.Wavelength(1) = 5.5e-7;
  d.RefractiveIndex(1, 1) = 1.5;
  Element(1, 0.1, -0.1, 0);
  d.VariedCount = 1;
  d.CurvatureSampleCount(1) = 101;
  for (int j = 1; j <= 100; ++j) d.CurvatureSamples(1, j) = 0.1 + 0.001 * j;
  const json info = Info();
  EXPECT_EQ(info.at("varied"), json::array({"surface 1 (element 1)"}));
  ExpectFirstOrder(info.at("wavelengths").at(0),
                   Of(ThickLens{d.RefractiveIndex(0, 1), 1.5, d.RefractiveIndex(2, 1), 0.1, -0.1, 0}));

  const auto text = RunCommand({"info", path, "--ray", "0,.001"});
  EXPECT_NE(text.out.find("Varied in the design: surface 1 (element 1). Shown at sample 0"), std::string::npos)
      << text.out;
  for (std::size_t start = 0, end; (end = text.out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << text.out.substr(start, end - start); // wrapped between words
  EXPECT_NE(text.out.find("Varied in the design: surface 1 (element 1). Shown at sample 0 (the low end of\n"
                          "each range), where sweep begins.\n"),
            std::string::npos)
      << text.out;
  // The note names the run by the command that runs it, with its unit; the
  // ray's focal distance only when there is a ray.
  EXPECT_NE(text.out.find("Note: thickness of element 1 is 0 in the design: the surfaces touch.\n"
                          "A distance of 0 is contact (no gap) in every value below but the ray's focal\n"
                          "distance as in the results file, which takes it as .000001 m, as sweep and the\n"
                          "dialogue's Calculate Focal Distance do.\n"),
            std::string::npos)
      << text.out;
  const auto noRay = RunCommand({"info", path, "--units", "mm"});
  EXPECT_NE(noRay.out.find("Note: thickness of element 1 is 0 in the design: the surfaces touch.\n"
                           "A distance of 0 is contact (no gap) in every value below; sweep and the\n"
                           "dialogue's Calculate Focal Distance take it as .000001 m.\n"),
            std::string::npos)
      << noRay.out;
  // The focal distance as in the results file is the run's, with the 1e-6
  // thickness; the ray's axis crossing is the back focal distance in contact.
  const json ray = Info({"--ray", "0,.001"}).at("wavelengths").at(0).at("ray");
  const long double n2 = d.RefractiveIndex(2, 1);
  const Expected run = Of(ThickLens{d.RefractiveIndex(0, 1), 1.5, n2, 0.1, -0.1, 1e-6f});
  const Expected contact = Of(ThickLens{d.RefractiveIndex(0, 1), 1.5, n2, 0.1, -0.1, 0});
  EXPECT_NEAR(ray.at("focal_distance").get<double>(), static_cast<double>(run.bfd / n2), 1e-7 * run.bfd);
  EXPECT_GT(std::fabs(run.bfd - contact.bfd), 1e-6 * contact.bfd);
  EXPECT_NEAR(ray.at("crossing_distance").get<double>(), static_cast<double>(contact.bfd), 1e-12);
}

// Where a ray gives no focal distance, info says what entry 6 stops on at
// that ray, and it is what the sweep of the same design and ray stops on: a
// ray that leaves parallel to the axis divides its height by 0, one that
// leaves on the axis divides 0 by 0 (an overflow), one whose focal distance
// is beyond a SINGLE overflows as it is stored.
TEST_F(InfoCommandTest, WhereTheRayHasNoFocalDistanceInfoSaysWhatTheRunStopsOn) {
  struct Case {
    const char* what;
    bool afocal;
    const char* ray;
    const char* stops; // the sweep's error, before its place
    std::string shown; // in the text
  };
  const Case cases[] = {
      {"parallel to the axis", true, "0,.001", "Division by zero",
       "    The ray leaves parallel to the axis: it has no focal distance\n"
       "    (sweep would stop on a division by zero).\n"},
      {"on the axis", false, "0,0", "Overflow",
       "    The ray leaves on the axis, parallel to it: it has no focal distance\n"
       "    (sweep would stop on an overflow, 0 divided by 0).\n"},
      {"a focal distance beyond a SINGLE", true, "1E-10,1E+30", "Overflow",
       "    Focal distance          beyond a SINGLE       sweep would stop on Overflow\n"
       "    Axis crossing           "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SizeNewDesign(d, 2, 1);
    d.Wavelength(1) = 5e-7;
    for (int m = 0; m <= 4; ++m) d.RefractiveIndex(m, 1) = m % 2 ? 2 : 1;
    Element(1, 0.5, -1, 1);
    d.DistanceSamples(2, 0) = c.afocal ? 0.25 : 0.5;
    Element(2, 0.5, -1, 1);
    const json info = Info({"--ray", c.ray});
    const json& ray = info.at("wavelengths").at(0).at("ray");
    EXPECT_TRUE(ray.at("focal_distance").is_null());
    EXPECT_EQ(ray.at("run_error"), c.stops);

    const auto text = RunCommand({"info", path, "--ray", c.ray});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(c.shown), std::string::npos) << text.out;

    const auto sweep = RunCommand({"sweep", path, "--ray", c.ray, "-o", "-"});
    EXPECT_EQ(sweep.status, 1);
    EXPECT_TRUE(sweep.err.starts_with(std::string("vitraro: ") + c.stops + " in module")) << sweep.err;
  }
  // A ray with a focal distance through the pair spaced apart: the run does
  // not stop on it.
  d.DistanceSamples(2, 0) = 0.5;
  const json info = Info({"--ray", "0,.001"});
  EXPECT_TRUE(info.at("wavelengths").at(0).at("ray").at("focal_distance").is_number());
  EXPECT_TRUE(info.at("wavelengths").at(0).at("ray").at("run_error").is_null());
}

// A plate of two flat faces between air and vacuum: no power at all in the
// first-order data (the faces do not refract), afocal; the ray is traced as
// the run traces it, whose flat faces leave it a reduced angle below the
// smallest normal DOUBLE, and the run stops where the sweep stops.
TEST_F(InfoCommandTest, AFlatPlateIsAfocalAndItsRayIsTracedAsTheRunTracesIt) {
  SizeNewDesign(d, 1, 1);
  d.Wavelength(1) = 5.5e-7;
  d.RefractiveIndex(1, 1) = 1.5;
  d.RefractiveIndex(2, 1) = 1;
  Element(1, kFlatRadius, kFlatRadius, 0.01);
  const json w = Info({"--ray", "0,.001"}).at("wavelengths").at(0);
  EXPECT_EQ(w.at("power"), 0.0);
  EXPECT_EQ(w.at("afocal"), true);
  EXPECT_EQ(w.at("system_matrix"), json::parse("[[1.0, 0.0], [-0.006666666666666667, 1.0]]"));
  const json& ray = w.at("ray");
  EXPECT_NE(ray.at("output_reduced_angle").get<double>(), 0);
  EXPECT_LT(std::fabs(ray.at("output_reduced_angle").get<double>()), 1e-300);
  EXPECT_TRUE(ray.at("crossing_distance").is_null());
  EXPECT_EQ(ray.at("run_error"), "Overflow");

  const auto text = RunCommand({"info", path, "--ray", "0,.001"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  Power                     0 1/m\n  The system is afocal"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("    The ray leaves nearly parallel to the axis: it crosses it beyond the\n"
                          "    range of a DOUBLE (sweep would stop on an overflow).\n"),
            std::string::npos)
      << text.out;
  const auto sweep = RunCommand({"sweep", path, "--ray", "0,.001", "-o", "-"});
  EXPECT_EQ(sweep.status, 1);
  EXPECT_TRUE(sweep.err.starts_with("vitraro: Overflow in module")) << sweep.err;
}

// A wavelength beyond what a DOUBLE holds in nanometres is shown as the JSON
// shows it in metres, in nanometres as text: the same data, the same outcome.
TEST_F(InfoCommandTest, AWavelengthTooLargeForNanometresInADouble) {
  testing::FillLens(d, 1, 1);
  d.Wavelength(1) = 1e300;
  const json info = Info();
  EXPECT_EQ(info.at("wavelengths").at(0).at("wavelength_m").get<double>(), 1e300);
  const auto text = RunCommand({"info", path});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\nWavelength 1: 1e+309 nm (input index"), std::string::npos) << text.out;
  // Refused for its index, the message names the wavelength too.
  d.RefractiveIndex(1, 1) = 0;
  WriteDesignFile(path, d);
  const auto refused = RunCommand({"info", path});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "vitraro: index of refraction N(1) is 0: the glass of element 1 has index 0 at wavelength 1 (1e+309 nm)\n");
}

// The indices of the heading as the design file holds them: a SINGLE the
// dialogue stored (its air 1.0003, its water 1.3333334), saved to sixteen
// digits and read back, to a SINGLE's seven digits, as the prescription
// shows it, without the digits its widening to a DOUBLE adds (1.00030005);
// a DOUBLE (a catalogue's index, imported) to ten.
TEST_F(InfoCommandTest, TheHeadingShowsTheIndicesToTheDigitsTheyHold) {
  SizeNewDesign(d, 1, 2);
  d.Wavelength(1) = 5.5e-7;
  d.Wavelength(2) = 6.5e-7;
  const Double air = Single{1.0003f}, water = Single{1.3333334f};
  const Double before[] = {air, 1.51680123456}, after[] = {water, 1.5168};
  for (int w = 1; w <= 2; ++w) {
    d.RefractiveIndex(0, w) = before[w - 1];
    d.RefractiveIndex(1, w) = 1.7;
    d.RefractiveIndex(2, w) = after[w - 1];
  }
  Element(1, 0.1, -0.1, 0.01);
  WriteDesignFile(path, d);
  const auto o = RunCommand({"info", path, "--all-wavelengths"});
  ASSERT_EQ(o.status, 0) << o.err;
  for (const char* line : {"\nWavelength 1: 550 nm (input index 1.0003, output index 1.333333)\n",
                           "\nWavelength 2: 650 nm (input index 1.516801235, output index 1.5168)\n",
                           "\n  input                           -            1.0003    1.516801\n",
                           "\n  2       -0.1                    -            1.333333  1.5168\n"})
    EXPECT_NE(o.out.find(line), std::string::npos) << line << o.out;
}

// A design file name that is not UTF-8 still gives valid JSON.
TEST_F(InfoCommandTest, AFileNameThatIsNotUtf8) {
  testing::FillLens(d, 1, 1);
  const std::string name = dir / "lens\xff.txt";
  WriteDesignFile(name, d);
  const auto o = RunCommand({"info", name, "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(json::parse(o.out).at("design").get<std::string>(), dir / "lens\xEF\xBF\xBD.txt");
}

// A zero that would divide is refused, naming the surface or the medium.
TEST_F(InfoCommandTest, AZeroSurfaceOrIndexIsRefused) {
  struct Case {
    const char* what;
    std::function<void(Design&)> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"surface 3", [](Design& design) { design.CurvatureSamples(3, 0) = 0; },
       "vitraro: surface 3 (element 2) has the value 0; a surface value divides the refraction, so it cannot be 0\n"},
      {"a glass at wavelength 2", [](Design& design) { design.RefractiveIndex(3, 2) = 0; },
       "vitraro: index of refraction N(3) is 0: the glass of element 2 has index 0 at wavelength 2 (600 nm)\n"},
      {"the input medium", [](Design& design) { design.RefractiveIndex(0, 1) = 0; },
       "vitraro: index of refraction N(0) is 0: the input medium has index 0 at wavelength 1 (500 nm)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FillLens(d, 2, 2);
    c.spoil(d);
    WriteDesignFile(path, d);
    const auto o = RunCommand({"info", path, "--json"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, c.message);
    EXPECT_EQ(o.out, "");
  }
  // A refused --ray is a usage error; a missing design a refusal.
  testing::FillLens(d, 1, 1);
  WriteDesignFile(path, d);
  auto o = RunCommand({"info", path, "--ray", "0"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "vitraro: --ray: \"0\": two numbers, ANGLE,HEIGHT, are expected\n");
  o = RunCommand({"info", path, "--ray", "0,1 furlong"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "vitraro: --ray: \"0,1 furlong\": the height has an unknown unit \"furlong\" (a length is in m, "
                   "cm, mm, um or nm, or a bare number in the unit of the report)\n");
  o = RunCommand({"info", path, "--ray", "0,1MM"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "vitraro: --ray: \"0,1MM\": the height has an unknown unit \"MM\"; units are lower case: did you "
                   "mean \"mm\"?\n");
  // The height is a length: 1mm is the .001 of the input rule.
  EXPECT_EQ(RunCommand({"info", path, "--ray", ".01,1mm"}).out, RunCommand({"info", path, "--ray", ".01,.001"}).out);
  o = RunCommand({"info", dir / "none"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vitraro: " + dir / "none" + ": File not found\n");
}

} // namespace
} // namespace vitraro
