// Real lenses as their designers keep them: each a JSON prescription of
// tests/data/lenses with its stop, aperture, fields and primary wavelength
// (its source named in its "comment"). info of the file alone, with no
// option, gives every published first-order figure of the lens, to half a
// unit of the last digit its source prints; where the source prints none,
// the figure follows from the published ones by a closed form. The same
// lenses written as lens files and read back give the same listing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/command_support.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;

const std::string kLenses = std::string(VITRARO_TEST_DATA) + "/data/lenses/";

// A figure of a lens: the info JSON's key (a '.' into an object), the value
// (mm for a length), the tolerance and where the value comes from.
struct Figure {
  const char* key;
  double value, tolerance;
  bool length;
  const char* source;
};

struct Lens {
  const char* file;
  std::vector<Figure> figures;
};

// The primary wavelength's entry of info's JSON: the one the lens's file
// names (its "primary"), which the listing names too.
const json& Primary(const json& j, const std::string& lens) {
  const int primary = json::parse(testing::ReadFile(lens)).at("primary").get<int>();
  if (j.contains("primary")) {
    EXPECT_EQ(j.at("primary"), primary);
  }
  return j.at("wavelengths").at(static_cast<std::size_t>(primary - 1));
}

const json& At(const json& w, const std::string& key) {
  const std::size_t dot = key.find('.');
  return dot == std::string::npos ? w.at(key) : w.at(key.substr(0, dot)).at(key.substr(dot + 1));
}

json InfoJson(const std::string& path, int& status) {
  const testing::Outcome o = RunCommand({"info", path, "--json"});
  status = o.status;
  EXPECT_EQ(o.status, 0) << path << "\n" << o.err;
  return o.status == 0 ? json::parse(o.out) : json();
}

void ExpectFigures(const Lens& lens) {
  SCOPED_TRACE(lens.file);
  int status = 0;
  const json j = InfoJson(kLenses + lens.file, status);
  ASSERT_EQ(status, 0);
  const json& w = Primary(j, kLenses + lens.file);
  for (const Figure& f : lens.figures) {
    SCOPED_TRACE(std::string(f.key) + " (" + f.source + ")");
    const json& value = At(w, f.key);
    ASSERT_TRUE(value.is_number()) << w.dump();
    const double got = value.get<double>() * (f.length ? 1000 : 1);
    EXPECT_NEAR(got, f.value, f.tolerance);
  }
}

// The focal data of each lens, which need no aperture.
const std::vector<Lens>& FocalData() {
  static const std::vector<Lens> lenses = {
      {"smith_cooke_triplet.json",
       {{"efl", 101.181, 0.0005, true, "Smith, p. 119"}, {"bfd", 77.405, 0.0005, true, "Smith, p. 119"}}},
      // ray-optics' first-order listing of the lens, 4 digits.
      {"sasian_triplet.json",
       {{"efl", 50.00, 0.005, true, "efl"},
        {"bfd", 41.24, 0.005, true, "bfl"},
        {"ffd", -37.10, 0.005, true, "ffl, from the first vertex"},
        {"front_principal_plane", 12.90, 0.005, true, "pp1"},
        {"back_principal_plane", -8.763, 0.0005, true, "ppk"}}},
      {"edmund_49_847.json", {{"efl", 25.40, 0.005, true, "data sheet"}, {"bfd", 21.48, 0.005, true, "data sheet"}}},
      // The data sheet's one decimal is held to a unit: its glasses' data are
      // the maker's melt, not the catalogue's.
      {"thorlabs_ac254_100_a.json", {{"efl", 100.0, 0.1, true, "data sheet"}, {"bfd", 97.1, 0.1, true, "data sheet"}}},
      {"double_gauss_f2.json",
       {{"efl", 100.0038, 0.00005, true, "listing"},
        {"bfd", 61.4875, 0.00005, true, "listing"},
        {"ffd", -29.3208, 0.00005, true, "listing"}}},
  };
  return lenses;
}

TEST(RealLenses, InfoOfTheFileAloneGivesThePublishedFocalData) {
  for (const Lens& lens : FocalData()) ExpectFigures(lens);
}

// Schott's Sellmeier formula of a glass at a wavelength in µm.
double Sellmeier(const double (&b)[3], const double (&c)[3], double um) {
  double n2 = 1;
  for (int k = 0; k < 3; ++k) n2 += b[k] * um * um / (um * um - c[k]);
  return std::sqrt(n2);
}

// The first-order data of the cemented doublet (no published figures) from
// the thick-lens formulas: a ray parallel to the axis refracted at each
// surface, n'u' = nu - y (n' - n) / r, and carried to the next, y' = y + t u'.
struct ThickLens {
  double efl, bfd;
};
ThickLens Doublet() {
  const double um = 0.5875618;
  const double bk7 = Sellmeier({1.03961212, 0.231792344, 1.01046945}, {0.00600069867, 0.0200179144, 103.560653}, um);
  const double sf5 = Sellmeier({1.52481889, 0.187085527, 1.42729015}, {0.011254756, 0.0588995392, 129.141675}, um);
  const double r[] = {70, -50, -50, -200}, t[] = {6, 0, 2.5}, n[] = {1, bk7, 1, sf5, 1};
  double y = 1, nu = 0;
  for (int s = 0; s < 4; ++s) {
    nu -= y * (n[s + 1] - n[s]) / r[s];
    if (s < 3) y += t[s] * nu / n[s + 1];
  }
  return {-1 / nu, -y / nu};
}

TEST(RealLenses, TheDoubletAndTheFirstSessionsLensGiveTheThickLensFocalData) {
  const ThickLens thick = Doublet();
  ExpectFigures({"cemented_doublet.json",
                 {{"efl", thick.efl, 1e-9, true, "thick lens"}, {"bfd", thick.bfd, 1e-9, true, "thick lens"}}});
  // The lensmaker's formula of a thick lens, P = (n - 1) (1/r1 - 1/r2) +
  // (n - 1)^2 t / (n r1 r2), and its back focal distance f (1 - (n - 1) t /
  // (n r1)): the results file's 9.830508E-02 m.
  const double n = 1.5, r1 = 0.1, r2 = -0.1, t = 0.01;
  const double f = 1 / ((n - 1) * (1 / r1 - 1 / r2) + (n - 1) * (n - 1) * t / (n * r1 * r2));
  ExpectFigures({"first_session.json",
                 {{"efl", 1000 * f, 1e-9, true, "lensmaker's formula"},
                  {"bfd", 1000 * f * (1 - (n - 1) * t / (n * r1)), 1e-9, true, "lensmaker's formula"},
                  {"bfd", 98.30508, 5e-6, true, "the README's results file"}}});
}

double TanDegrees(double degrees) { return std::tan(degrees * std::numbers::pi / 180); }

// The image-side NA n' sin(arctan u') in air of a marginal ray leaving at
// the slope u' (for an object at infinity: the pupil's radius over the EFL).
double ImageAperture(double slope) { return std::sin(std::atan(slope)); }

// The pupils, f-number, image height, numerical aperture and Lagrange
// invariant the file's own stop, aperture and field give: published where
// the source prints them, else from the published focal length and the
// file's aperture and field by the paraxial closed forms (f-number EFL /
// D, image height EFL tan w, NA sin(arctan(D / 2 EFL)), a stop on the first
// vertex its own entrance pupil, the Lagrange invariant D/2 tan w), each to
// the published figure's half unit carried through.
TEST(RealLenses, InfoOfTheFileAloneGivesThePublishedPupilsAndField) {
  const double smith = 101.181, edmund = 25.40, thorlabs = 100.0, nSf11 = 1.78472;
  const ThickLens doublet = Doublet();
  const std::vector<Lens> lenses = {
      {"smith_cooke_triplet.json",
       {{"f_number", smith / 29.2, 2e-5, false, "EFL / D"},
        {"image_height", smith * 0.21, 2e-4, true, "EFL 0.21"},
        {"image_numerical_aperture", ImageAperture(14.6 / smith), 1e-6, false, "sin(arctan(D / 2 EFL))"},
        {"lagrange_invariant", 14.6 * 0.21, 1e-9, true, "Smith: D/2 times the field's slope 0.21"}}},
      {"sasian_triplet.json",
       {{"f_number", 4.000, 0.0005, false, "f/#"},
        {"entrance_pupil.distance", 11.68, 0.005, true, "enp_dist"},
        {"exit_pupil.distance", -10.01, 0.005, true, "exp_dist"},
        {"exit_pupil.radius", 6.406, 0.0005, true, "exp_radius"},
        {"image_distance", 41.24, 0.005, true, "img_dist"},
        {"image_height", 18.20, 0.005, true, "img_ht"},
        {"image_numerical_aperture", 0.124, 0.0005, false, "na img"},
        {"lagrange_invariant", 2.275, 0.0005, true, "optical invariant"}}},
      {"edmund_49_847.json",
       {{"f_number", edmund / 22.86, 2.2e-4, false, "EFL / D"},
        {"entrance_pupil.distance", 0, 1e-12, true, "the stop on the first vertex"},
        {"exit_pupil.distance", -7.00 / nSf11, 2e-5, true, "the stop seen through the plane face, CT / nd"},
        {"exit_pupil.diameter", 22.86, 1e-9, true, "a plane face does not magnify"},
        {"image_height", edmund * TanDegrees(10), 9e-4, true, "EFL tan 10°, the full field"},
        {"image_numerical_aperture", ImageAperture(11.43 / edmund), 1e-4, false, "sin(arctan(D / 2 EFL))"}}},
      {"thorlabs_ac254_100_a.json",
       {{"f_number", thorlabs / 25.4, 0.004, false, "EFL / D"},
        {"entrance_pupil.distance", 0, 1e-12, true, "the stop on the first vertex"},
        {"image_numerical_aperture", ImageAperture(12.7 / thorlabs), 2e-4, false, "sin(arctan(D / 2 EFL))"}}},
      {"double_gauss_f2.json",
       {{"f_number", 2.0001, 0.00005, false, "listing"},
        {"entrance_pupil.distance", 57.9120, 0.00005, true, "listing"},
        {"exit_pupil.diameter", 57.3201, 0.00005, true, "listing"},
        {"exit_pupil.distance", -53.1569, 0.00005, true, "listing"},
        {"image_height", 24.9337, 0.00005, true, "listing"}}},
      {"cemented_doublet.json",
       {{"f_number", 10, 1e-12, false, "its aperture, f/10 at the primary wavelength"},
        {"entrance_pupil.distance", 0, 1e-12, true, "the stop on the first vertex"},
        {"entrance_pupil.diameter", doublet.efl / 10, 1e-9, true, "EFL / 10"},
        {"image_height", doublet.efl * TanDegrees(1), 1e-9, true, "EFL tan 1°"},
        {"image_numerical_aperture", ImageAperture(1.0 / 20), 1e-12, false, "sin(arctan(1 / 2N))"},
        {"lagrange_invariant", doublet.efl / 20 * TanDegrees(1), 1e-10, true, "D/2 tan 1°"}}},
  };
  for (const Lens& lens : lenses) ExpectFigures(lens);
}

// aberrations of Smith's triplet from its file alone: the sums of Smith's
// Table 6.3 as transverse aberrations at the image (mm), TSC, CC, TAC, TPC,
// DC, TAchC and TchC, the colour sums from F and C; the book's arithmetic is
// single precision, its sums held to 3e-5 mm.
TEST(RealLenses, AberrationsOfTheFileAloneGiveSmithsSums) {
  const testing::Outcome o = RunCommand({"aberrations", kLenses + "smith_cooke_triplet.json", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j.at("colours"), json({2, 3}));
  const char* keys[] = {"spherical",  "sagittal_coma", "astigmatism",   "petzval",
                        "distortion", "axial_colour",  "lateral_colour"};
  const double smith[] = {-0.186575, -0.018282, 0.044681, -0.109691, 0.142422, -0.022389, 0.027401};
  for (int k = 0; k < 7; ++k)
    EXPECT_NEAR(1000 * j.at("transverse").at(keys[k]).get<double>(), smith[k], 3e-5) << keys[k];
}

// info's text without its first line, which names the file.
std::string ListingOf(const std::string& path) {
  const testing::Outcome o = RunCommand({"info", path});
  EXPECT_EQ(o.status, 0) << path << "\n" << o.err;
  return o.out.substr(o.out.find('\n') + 1);
}

// Each lens written as a lens file and read back: info of the lens file,
// with no option, gives the listing of the prescription. Smith's triplet
// has its indices at F and C as numbers, which a model glass's two
// parameters hold only at the primary wavelength and as the difference
// between the two (the export says what moves): its primary wavelength's
// data are the same, every one of them.
TEST(RealLenses, ALensFileOfEachReadsBackAsTheSameListing) {
  testing::ScratchDirectory dir;
  const char* files[] = {"smith_cooke_triplet",  "sasian_triplet",  "edmund_49_847",
                         "thorlabs_ac254_100_a", "double_gauss_f2", "cemented_doublet"};
  for (const std::string name : files) {
    SCOPED_TRACE(name);
    const std::string lens = kLenses + name + ".json", zmx = dir / (name + ".zmx");
    const testing::Outcome exported = RunCommand({"export", lens, "--format", "zmx", "-o", zmx});
    ASSERT_EQ(exported.status, 0) << exported.err;
    if (name != "smith_cooke_triplet") {
      EXPECT_EQ(ListingOf(zmx), ListingOf(lens));
      continue;
    }
    EXPECT_NE(exported.err.find("the rest moves"), std::string::npos) << exported.err;
    // The focal lengths compared in the lens's own unit (mm), as every other
    // line of the session: Smith's EFL at d, 101.18 mm by a paraxial trace of
    // his prescription, read back the same.
    EXPECT_NE(exported.err.find("at 587.5618 nm: 101.1812972 mm read back as 101.1812972 mm, a change of 0 mm\n"),
              std::string::npos)
        << exported.err;
    EXPECT_EQ(exported.err.find(" m read back as"), std::string::npos) << exported.err;
    int status = 0;
    const json before = InfoJson(lens, status), after = InfoJson(zmx, status);
    ASSERT_EQ(status, 0);
    const json &a = Primary(before, lens), &b = Primary(after, lens);
    ASSERT_EQ(a.at("wavelength_m"), b.at("wavelength_m"));
    for (const auto& [key, value] : a.items())
      if (value.is_number_float()) {
        const double x = value.get<double>(), y = b.at(key).get<double>();
        EXPECT_NEAR(y, x, 1e-12 * std::fabs(x)) << key;
      }
  }
}

} // namespace
} // namespace vitraro
