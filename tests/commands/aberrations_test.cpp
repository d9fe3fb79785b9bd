#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "commands/command_support.h"
#include "glasses/glass.h"
#include "model/flat.h"
#include "pictures/text_canvas.h"
#include "support/scratch.h"
#include "support/lenses.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::ReadFile;
using testing::RunCommand;
using testing::ScratchDirectory;

class AberrationsCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteDesignFile(triplet, testing::CookeTriplet());
    WriteDesignFile(monochrome, testing::CookeTriplet(1));
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.17g", std::atan(0.21) * 180 / std::numbers::pi);
    field = angle;
  }
  std::vector<std::string> With(const std::string& design, std::vector<std::string> more) {
    std::vector<std::string> args = {"aberrations", design,   "--stop",        "4+2mm",
                                     "--epd",       "29.2mm", "--field-angle", field};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  ScratchDirectory dir;
  std::string triplet = dir / "triplet.vdf", monochrome = dir / "mono.vdf", field;
};

// The JSON of the triplet: every key, the surfaces in order, the sums in
// metres matching Smith's Table 6.3 (transverse, mm, times 2 n'u' of the
// image: S = 2K TSC), the colour sums from F - C by default.
TEST_F(AberrationsCommandTest, JsonHasTheSumsOfThePublishedTable) {
  const testing::Outcome o = RunCommand(With(triplet, {"--json"}));
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  for (const char* key : {"design", "wavelength", "wavelength_m", "colours", "stop", "total", "surfaces",
                          "lagrange_invariant", "petzval_sum", "petzval_radius", "transverse", "wavefront"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["colours"], json({2, 3}));
  ASSERT_EQ(j["surfaces"].size(), 6u);
  EXPECT_EQ(j["surfaces"][5]["surface"], 6);
  // Smith's sums (mm): TSC, CC, TAC, TPC, DC, TAchC, TchC.
  const double sums[] = {-0.186575, -0.018282, 0.044681, -0.109691, 0.142422, -0.022389, 0.027401};
  const char* keys[] = {"spherical",  "sagittal_coma", "astigmatism",   "petzval",
                        "distortion", "axial_colour",  "lateral_colour"};
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(1000 * j["transverse"][keys[k]].get<double>(), sums[k], 3e-5) << keys[k];
  const double k2 = j["total"]["S_I"].get<double>() / j["transverse"]["spherical"].get<double>(); // 2 n'u'
  EXPECT_NEAR(k2, 2 * -0.144295, 1e-5);
  EXPECT_NEAR(j["total"]["S_I"].get<double>(), k2 * -0.186575e-3, 1e-8);
  EXPECT_NEAR(j["petzval_radius"].get<double>() / 0.101181, -2.935, 2e-3);
  EXPECT_NEAR(j["wavefront"]["W040"].get<double>(), j["total"]["S_I"].get<double>() / 8 / 5.875618e-7, 1e-9);
  EXPECT_EQ(j["transverse"]["tangential_coma"].get<double>(), 3 * j["transverse"]["sagittal_coma"].get<double>());

  const json mono = json::parse(RunCommand(With(monochrome, {"--json"})).out);
  EXPECT_TRUE(mono["colours"].is_null());
  EXPECT_TRUE(mono["total"]["C_I"].is_null());
  EXPECT_EQ(mono["total"]["S_I"], j["total"]["S_I"]);
}

// The tables within 80 columns: the sums, and on request the transverse
// aberrations and the wavefront coefficients, each with a row a surface and
// the sum; another reference wavelength and another colour pair change the
// sums.
TEST_F(AberrationsCommandTest, TextTablesFitAndFollowTheChoices) {
  const testing::Outcome o = RunCommand(With(triplet, {"--transverse", "--wavefront"}));
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream lines(o.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(DisplayWidth(line), 80) << line;
  for (const char* text : {"Reference wavelength 1: 587.5618 nm", "Colour sums from n(486.1327 nm) - n(656.2725 nm)",
                           "Stop 0.002 m behind surface 4, diameter ", "Transverse aberrations at the image",
                           "Wavefront coefficients", "       S_I       S_II", "Petzval radius"})
    EXPECT_NE(o.out.find(text), std::string::npos) << text << "\n" << o.out;
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n') > 30, true);

  const json base = json::parse(RunCommand(With(triplet, {"--json"})).out);
  const json blue = json::parse(RunCommand(With(triplet, {"--json", "--wavelength", "2"})).out);
  EXPECT_NE(blue["total"]["S_I"], base["total"]["S_I"]);
  EXPECT_EQ(blue["wavelength"], 2);
  const json swapped = json::parse(RunCommand(With(triplet, {"--json", "--colours", "3,2"})).out);
  EXPECT_DOUBLE_EQ(swapped["total"]["C_I"].get<double>(), -base["total"]["C_I"].get<double>());
}

// The Lagrange invariant is the one info lists for the same stop, aperture
// and field, n (ubar y - u ybar), and the text names that formula as info does.
TEST_F(AberrationsCommandTest, LagrangeInvariantIsInfosOne) {
  const testing::Outcome text = RunCommand(With(triplet, {}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(" m, n (ubar y - u ybar) = -H\n"), std::string::npos) << text.out;
  const json sums = json::parse(RunCommand(With(triplet, {"--json"})).out);
  std::vector<std::string> info = With(triplet, {"--json"});
  info[0] = "info";
  const testing::Outcome listed = RunCommand(info);
  ASSERT_EQ(listed.status, 0) << listed.err;
  const json first = json::parse(listed.out)["wavelengths"][0];
  ASSERT_TRUE(first["lagrange_invariant"].is_number()) << first.dump();
  EXPECT_NEAR(sums["lagrange_invariant"].get<double>(), first["lagrange_invariant"].get<double>(), 1e-15);
  // Smith's triplet: 14.6 mm times the field 0.21.
  EXPECT_NEAR(sums["lagrange_invariant"].get<double>(), 14.6e-3 * 0.21, 1e-15);
}

// The bar chart as SVG or in the terminal.
TEST_F(AberrationsCommandTest, DrawsTheBarChart) {
  const testing::Outcome file = RunCommand(With(triplet, {"-o", dir / "sums.svg"}));
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string svg = ReadFile(dir / "sums.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find(">C_II lateral colour</text>"), std::string::npos);
  EXPECT_NE(svg.find(">total</text>"), std::string::npos);
  const testing::Outcome text = RunCommand(With(triplet, {"--chart", "--width", "80"}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("S_I spherical (to "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("123456 Σ"), std::string::npos) << text.out;
}

// The double Gauss objective "Double Gauss F/2 - Available Glasses" (EFL
// 100 mm, stop on a flat surface 16.369445 mm behind its fifth, full field
// 14°) at 587.6 nm with the colour sums from 486.1 and 656.3 nm, glasses from
// the shipped catalogue: its cemented pairs as elements in contact across
// flat surfaces, so its stop lies 16.369445 mm behind our sixth surface.
// Its radii as printed (to 1e-5 mm), or as the lens file saved with the
// listing below holds it (ag_dblgauss.seq: curvatures and distances to 16
// digits, the stop 16.36944492653564 mm behind).
Design DoubleGauss(bool asSaved = false) {
  struct Element {
    double r1, r2, t;
    const char* glass;
    double spacing;
  };
  const double flat = kFlatRadius;
  const Element printed[] = {{56.20238, 152.28580, 8.75, "N-SSK2", 0.5}, {37.68262, flat, 12.5, "N-SK2", 0},
                             {flat, 24.23130, 3.8, "F5", 30.117402},     {-28.37731, flat, 3.8, "F5", 0},
                             {flat, -37.92546, 11, "N-SK16", 0.5},       {177.41176, -79.41143, 7, "N-SK16", 0}};
  const Element saved[] = {{1 / 0.01779284094091543, 1 / 0.006566600536925569, 8.75, "N-SSK2", 0.5},
                           {1 / 0.02653743294670983, flat, 12.5, "N-SK2", 0},
                           {flat, 1 / 0.04126892878570084, 3.8, "F5", 16.36944492653564 + 13.74795696388906},
                           {1 / -0.03523942654429074, flat, 3.8, "F5", 0},
                           {flat, 1 / -0.02636750828657709, 11, "N-SK16", 0.5},
                           {1 / 0.005636604951748545, 1 / -0.0125926458590576, 7, "N-SK16", 0}};
  const Element* elements = asSaved ? saved : printed;
  Design d;
  SizeNewDesign(d, 6, 3);
  const double lines[] = {0.5876e-6, 0.4861e-6, 0.6563e-6};
  for (Single w = 1; w <= 3; ++w) d.Wavelength(w) = lines[static_cast<int>(w) - 1];
  for (long e = 1; e <= 6; ++e) {
    const Element& x = elements[e - 1];
    d.CurvatureSamples(2 * e - 1, 0) = x.r1 == flat ? flat : x.r1 / 1000;
    d.CurvatureSamples(2 * e, 0) = x.r2 == flat ? flat : x.r2 / 1000;
    d.DistanceSamples(2 * e - 1, 0) = x.t / 1000;
    if (e < 6) d.DistanceSamples(2 * e, 0) = x.spacing / 1000;
    const Glass glass = FindGlass(x.glass);
    for (Single w = 1; w <= 3; ++w) {
      d.RefractiveIndex(2 * e - 1, w) = IndexAt(glass, d.Wavelength(w));
      d.RefractiveIndex(2 * e - 2, w) = 1;
      d.RefractiveIndex(2 * e, w) = 1;
    }
  }
  return d;
}

// The optiland project's samples hold the lens at f/5; its test suite asserts
// the totals: the sums S_I..S_V (with the opposite sign) and the transverse
// TSC, CC, TAC, TPC, DC, TAchC and TchC (mm).
TEST_F(AberrationsCommandTest, DoubleGaussTotalsAsPublished) {
  const std::string design = dir / "double-gauss.vdf";
  WriteDesignFile(design, DoubleGauss());
  const testing::Outcome o = RunCommand(
      {"aberrations", design, "--stop", "6+16.369445mm", "--fno", "5", "--field-angle", "14", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  ASSERT_EQ(j["surfaces"].size(), 12u);
  const double seidels[] = {-0.003929457875534847, 0.0003954597633218682, 0.0034239055031729947, -0.016264753735226404,
                            -0.046484107476755930};
  const char* sums[] = {"S_I", "S_II", "S_III", "S_IV", "S_V"};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(1000 * j["total"][sums[k]].get<double>(), -seidels[k], 1e-9) << sums[k];
  const double transverse[] = {-0.01964728937767421, 0.0019772988166093623, 0.017119527515864978, -0.08132376867613199,
                               -0.2324205373837797,  -0.01400173301485554,  0.01227340687764573};
  const char* keys[] = {"spherical",  "sagittal_coma", "astigmatism",   "petzval",
                        "distortion", "axial_colour",  "lateral_colour"};
  for (int k = 0; k < 7; ++k)
    EXPECT_NEAR(1000 * j["transverse"][keys[k]].get<double>(), transverse[k], 1e-9) << keys[k];
}

// The listing's first-order data of the lens at F/2 (mm, 4 decimals), info's
// to half a unit of the last digit.
TEST_F(AberrationsCommandTest, DoubleGaussFirstOrderAsListed) {
  const std::string design = dir / "double-gauss.vdf";
  WriteDesignFile(design, DoubleGauss(true));
  const testing::Outcome o = RunCommand(
      {"info", design, "--stop", "6+16.36944492653564mm", "--epd", "50mm", "--field-angle", "14", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json w = json::parse(o.out)["wavelengths"][0];
  auto mm = [](const json& v) { return 1000 * v.get<double>(); };
  EXPECT_NEAR(mm(w["efl"]), 100.0038, 5e-5);
  EXPECT_NEAR(mm(w["bfd"]), 61.4875, 5e-5);
  EXPECT_NEAR(mm(w["ffd"]), -29.3208, 5e-5);
  EXPECT_NEAR(w["f_number"].get<double>(), 2.0001, 5e-5);
  EXPECT_NEAR(mm(w["entrance_pupil"]["distance"]), 57.9120, 5e-5);
  EXPECT_NEAR(mm(w["exit_pupil"]["diameter"]), 57.3201, 5e-5);
  EXPECT_NEAR(mm(w["exit_pupil"]["distance"]), -53.1569, 5e-5);
  EXPECT_NEAR(mm(w["image_height"]), 24.9337, 5e-5);
  // The ray table's stop row: the chief ray crosses the axis there exactly,
  // not at the trace's rounding of some 1e-21.
  const testing::Outcome text = RunCommand(
      {"info", design, "--stop", "6+16.36944492653564mm", "--epd", "50mm", "--field-angle", "14"});
  const std::size_t row = text.out.find("\n       stop ");
  ASSERT_NE(row, std::string::npos) << text.out;
  std::istringstream cells(text.out.substr(row, text.out.find('\n', row + 1) - row));
  std::string label, marginalHeight, marginalAngle, chiefHeight;
  cells >> label >> marginalHeight >> marginalAngle >> chiefHeight;
  EXPECT_EQ(chiefHeight, "0") << text.out.substr(row, 80);
}

// The lens at F/2 (entrance pupil 50 mm) in the third-order listing of a
// commercial lens-design program that the ray-optics project keeps as test
// data (src/rayoptics/codev/tests/ag_dblgauss.lis). Its surface rows as
// transverse aberrations at the image (mm): spherical, tangential coma,
// sagittal field curvature, distortion, axial and lateral colour. Its
// surfaces 4 and 8 are cemented interfaces, our two flat surfaces in contact
// each (the contributions of the pair add up to the single interface's); its
// stop surface adds nothing and is not one of ours. Each to half a unit of
// the listing's last digit.
TEST_F(AberrationsCommandTest, DoubleGaussSurfaceBySurfaceAsListed) {
  const std::string design = dir / "double-gauss.vdf";
  WriteDesignFile(design, DoubleGauss(true));
  const testing::Outcome o = RunCommand(
      {"aberrations", design, "--stop", "6+16.36944492653564mm", "--epd", "50mm", "--field-angle", "14", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  // The listing's surfaces by ours (1-based), and its SA, TCO, SAS, DST, AX, LAT.
  const std::vector<std::vector<int>> ours = {{1}, {2}, {3}, {4, 5}, {6}, {7}, {8, 9}, {10}, {11}, {12}};
  const double listed[10][6] = {{-1.040587, 0.053227, -0.530672, 0.009048, -0.320428, 0.005463},
                                {-0.002474, 0.078453, -0.080636, 0.852194, -0.017875, 0.188905},
                                {-0.320986, -0.086051, -0.781799, -0.069862, -0.275440, -0.024614},
                                {-0.012707, 0.037799, -0.012493, 0.012388, 0.137441, -0.136283},
                                {1.363481, 0.846376, 1.265253, 0.261800, 0.433452, 0.089688},
                                {2.059866, -2.025339, 1.251814, -0.410277, 0.349174, -0.114441},
                                {-0.001561, -0.012725, -0.011522, -0.031301, 0.039049, 0.106081},
                                {-1.139327, 0.540680, -0.813005, 0.128607, -0.200884, 0.031777},
                                {0.000192, 0.014807, -0.040909, -1.050920, -0.006321, -0.162376},
                                {-1.212851, 0.589843, -0.406534, 0.065903, -0.173172, 0.028073}};
  // The text shows the flat surfaces' Petzval terms as 0, never as -0.
  std::vector<std::string> text = {"aberrations", design,          "--stop", "6+16.36944492653564mm", "--epd",
                                   "50mm",        "--field-angle", "14",     "--transverse"};
  const testing::Outcome listing = RunCommand(text);
  EXPECT_NE(listing.out.find(" 0.000e+00"), std::string::npos) << listing.out;
  EXPECT_EQ(listing.out.find("-0.000e+00"), std::string::npos) << listing.out;
  // K = n'u' in image space, from the totals' sum and transverse form.
  const double k = j["total"]["S_I"].get<double>() / (2 * j["transverse"]["spherical"].get<double>());
  ASSERT_EQ(j["surfaces"].size(), 12u);
  for (std::size_t row = 0; row < ours.size(); ++row) {
    json sum = {{"S_I", 0.0}, {"S_II", 0.0}, {"S_III", 0.0}, {"S_IV", 0.0}, {"S_V", 0.0}, {"C_I", 0.0}, {"C_II", 0.0}};
    for (const int s : ours[row]) {
      const json& surface = j["surfaces"][s - 1];
      EXPECT_EQ(surface["surface"], s);
      for (auto& [key, value] : sum.items()) value = value.get<double>() + surface[key].get<double>();
    }
    auto at = [&](const char* key, double divisor) { return 1000 * sum[key].get<double>() / divisor; };
    const double got[6] = {at("S_I", 2 * k), 3 * at("S_II", 2 * k), at("S_III", 2 * k) + at("S_IV", 2 * k),
                           at("S_V", 2 * k), at("C_I", k),          at("C_II", k)};
    for (int c = 0; c < 6; ++c)
      EXPECT_NEAR(got[c], listed[row][c], 5e-7) << "listed surface row " << row << " column " << c;
  }
}

// Usage errors, exit status 2, naming what is wrong.
TEST_F(AberrationsCommandTest, RefusesWhatItCannotSum) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"aberrations", triplet}, "the sums need an aperture"},
      {With(triplet, {"--wavelength", "4"}), "--wavelength: \"4\": the design has 3 wavelengths"},
      {With(triplet, {"--wavelength", "x"}), "a wavelength number from 1 up is expected"},
      {With(triplet, {"--colours", "2,2"}), "the colour sums need two different wavelengths"},
      {With(triplet, {"--colours", "2"}), "two wavelength numbers I,J from 1 up are expected"},
      {With(monochrome, {"--colours", "1,2"}), "the design has one wavelength"},
  };
  for (const Case& c : cases) {
    const testing::Outcome o = RunCommand(c.args);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

// Sums that pass the largest DOUBLE (an aperture or a field near the
// largest length, an object almost at the first vertex) are refused in the
// evaluation's words, not printed as inf or nan; sums of three-digit
// exponents keep a blank between their cells, each the JSON's value to the
// digits shown.
TEST_F(AberrationsCommandTest, SumsBeyondADoubleAreSaidInWordsAndHugeOnesStayApart) {
  const std::vector<std::string> beyond[] = {
      {"aberrations", triplet, "--epd", "1e299", "--field-angle", "10"},
      {"aberrations", triplet, "--epd", "1mm", "--field-height", "1e299", "--object-distance", "-1"},
      {"aberrations", triplet, "--epd", "1mm", "--field-height", "1", "--object-distance", "-1e-300", "--wavefront"},
  };
  // A thickness near the largest length in the lens's own file overflows
  // alike, in every command that evaluates it.
  const std::string far = dir / "far.json";
  std::string smith = testing::ReadFile(std::string(VITRARO_TEST_DATA) + "/data/lenses/smith_cooke_triplet.json");
  smith.replace(smith.find("\"thickness\": 5.90"), 17, "\"thickness\": 1e300");
  testing::WriteFile(far, smith);
  const std::vector<std::string> farRuns[] = {
      {"info", far}, {"aberrations", far}, {"draw", far, "-o", dir / "far.svg"}};
  const std::string words = "vitraro: the lens cannot be evaluated with these values: a number it leads to passes "
                            "the largest a DOUBLE holds (a surface value near 0, a length, aperture or field near "
                            "the largest number) (Overflow)\n";
  for (const std::vector<std::string>& args : beyond) {
    const testing::Outcome o = RunCommand(args);
    EXPECT_EQ(o.status, 1) << args[3] << " " << o.out;
    EXPECT_EQ(o.err, words);
    EXPECT_EQ(o.out, "");
  }
  for (const std::vector<std::string>& args : farRuns) {
    const testing::Outcome o = RunCommand(args);
    EXPECT_EQ(o.status, 1) << args[0] << " " << o.out;
    EXPECT_EQ(o.err, words) << args[0];
  }
  // export refuses what the commands that evaluate the lens refuse, in each
  // form, and writes nothing: an overflow, and a numerical aperture of the
  // file that is not below the object's index.
  nlohmann::json open = nlohmann::json::parse(testing::ReadFile(std::string(VITRARO_TEST_DATA) +
                                                                  "/data/lenses/smith_cooke_triplet.json"));
  open["aperture"] = {{"na", 1}};
  open["object_distance"] = -300;
  testing::WriteFile(dir / "na.json", open.dump());
  const struct {
    std::string lens, format, message;
  } exports[] = {
      {far, "zmx", words},
      {far, "json", words},
      {dir / "na.json", "zmx",
       "vitraro: the file's numerical aperture: \"1\" is not below the index of the object's medium, 1 at "
       "wavelength 1\n"},
      {dir / "na.json", "csv",
       "vitraro: the file's numerical aperture: \"1\" is not below the index of the object's medium, 1 at "
       "wavelength 1\n"},
  };
  for (const auto& e : exports) {
    const std::string written = dir / ("written." + e.format);
    const testing::Outcome o = RunCommand({"export", e.lens, "--format", e.format, "-o", written});
    EXPECT_EQ(o.status, 1) << e.lens << " " << e.format;
    EXPECT_EQ(o.err, e.message) << e.lens << " " << e.format;
    EXPECT_FALSE(std::filesystem::exists(written)) << e.format;
    EXPECT_EQ(RunCommand({"info", e.lens}).err, e.message);
  }

  const std::vector<std::string> huge = {"aberrations", triplet, "--stop",        "4+2mm",
                                         "--epd",       "1e60",  "--field-angle", "10"};
  const testing::Outcome text = RunCommand(huge);
  ASSERT_EQ(text.status, 0) << text.err;
  std::vector<std::string> withJson = huge;
  withJson.push_back("--json");
  const json j = json::parse(RunCommand(withJson).out);
  const char* keys[] = {"S_I", "S_II", "S_III", "S_IV", "S_V", "C_I", "C_II"};
  std::istringstream lines(text.out.substr(text.out.find('\n', text.out.find("S_I ")) + 1));
  int threeDigitExponents = 0;
  for (std::size_t row = 0; row <= 6; ++row) {
    std::string line;
    std::getline(lines, line);
    std::istringstream cells(line);
    std::string label;
    cells >> label;
    EXPECT_EQ(label, row < 6 ? std::to_string(row + 1) : "Sum");
    const json& values = row < 6 ? j["surfaces"][row] : j["total"];
    for (const char* key : keys) {
      std::string cell;
      cells >> cell;
      if (cell.size() > 9 && cell[cell.size() - 4] == '+' && cell.rfind('-', 0) == 0) ++threeDigitExponents;
      const double shown = std::stod(cell), value = values[key].get<double>();
      EXPECT_NEAR(shown / value, 1, 5e-3) << line << " " << key;
    }
    std::string more;
    EXPECT_FALSE(cells >> more) << line;
  }
  EXPECT_GT(threeDigitExponents, 0) << text.out;
}

} // namespace
} // namespace vitraro
