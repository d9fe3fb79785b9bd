#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "commands/aperture_options.h"
#include "commands/command_support.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;

std::set<std::string> Keys(const json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

class ApertureInfoTest : public ::testing::Test {
protected:
  // A singlet of glass 1.5 in air (n = 1), surfaces r1 and r2, thickness t.
  void Singlet(Double r1, Double r2, Double t) {
    SizeNewDesign(d, 1, 1);
    d.Wavelength(1) = 5.5e-7;
    d.RefractiveIndex(0, 1) = d.RefractiveIndex(2, 1) = 1;
    d.RefractiveIndex(1, 1) = 1.5;
    d.CurvatureSamples(1, 0) = r1;
    d.CurvatureSamples(2, 0) = r2;
    d.DistanceSamples(1, 0) = t;
  }
  // Thin lenses of 100 and 20 mm focal length, 120 mm apart.
  void Telescope() {
    SizeNewDesign(d, 2, 1);
    d.Wavelength(1) = 5.5e-7;
    for (int m = 0; m <= 4; ++m) d.RefractiveIndex(m, 1) = m % 2 ? 1.5 : 1;
    const Double r[] = {0.1, -0.1, 0.02, -0.02};
    for (int s = 0; s < 4; ++s) d.CurvatureSamples(s + 1, 0) = r[s];
    d.DistanceSamples(2, 0) = 0.12;
  }
  testing::Outcome Run(const std::string& command, std::vector<std::string> more) {
    WriteDesignFile(path, d);
    std::vector<std::string> arguments = {command, path};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunCommand(arguments);
  }
  json Json(std::vector<std::string> more) {
    more.push_back("--json");
    const testing::Outcome o = Run("info", more);
    EXPECT_EQ(o.status, 0) << o.err;
    return json::parse(o.out).at("wavelengths").at(0);
  }

  testing::ScratchDirectory dir;
  std::string path = dir / "design";
  Design d;
};

// The listing's keys, beside the first-order data: exactly these, a
// quantity that does not exist null; the rays' lists by surface.
TEST_F(ApertureInfoTest, TheJsonListingHasItsKeysAndNullsWhereAQuantityDoesNotExist) {
  Singlet(0.1, -0.1, 0.01);
  const json plain = Json({});
  const json w = Json({"--epd", "10mm"});
  std::set<std::string> added = Keys(w);
  for (const std::string& key : Keys(plain)) added.erase(key);
  const std::set<std::string> expected = {"f_number",
                                          "working_f_number",
                                          "entrance_pupil",
                                          "exit_pupil",
                                          "object_numerical_aperture",
                                          "object_marginal_slope",
                                          "image_numerical_aperture",
                                          "image_marginal_slope",
                                          "magnification",
                                          "object_distance",
                                          "image_distance",
                                          "image_height",
                                          "lagrange_invariant",
                                          "marginal_ray",
                                          "chief_ray",
                                          "stop"};
  EXPECT_EQ(added, expected);
  EXPECT_EQ(Keys(w.at("entrance_pupil")), (std::set<std::string>{"distance", "diameter", "radius"}));
  EXPECT_EQ(Keys(w.at("exit_pupil")), (std::set<std::string>{"distance", "diameter", "radius"}));
  EXPECT_EQ(w.at("stop"), (json{{"surface", 1}, {"offset", 0}}));
  ASSERT_EQ(w.at("marginal_ray").size(), 2u);
  EXPECT_EQ(Keys(w.at("marginal_ray").at(1)), (std::set<std::string>{"surface", "height", "reduced_angle"}));
  EXPECT_EQ(w.at("marginal_ray").at(0).at("height").get<double>(), 0.005);
  EXPECT_EQ(w.at("entrance_pupil").at("radius").get<double>(), 0.005);
  // At infinity, without a field: no magnification, object distance or
  // object-side NA; no chief ray, image height or Lagrange invariant.
  for (const char* key : {"magnification", "object_distance", "object_numerical_aperture", "chief_ray", "image_height",
                          "lagrange_invariant"})
    EXPECT_TRUE(w.at(key).is_null()) << key;
  for (const char* key : {"f_number", "working_f_number", "image_numerical_aperture", "image_distance"})
    EXPECT_TRUE(w.at(key).is_number()) << key;
  EXPECT_NEAR(w.at("image_distance").get<double>(), w.at("bfd").get<double>(), 1e-16);

  const json field = Json({"--epd", "10mm", "--stop", "2", "--field-angle", "3"});
  EXPECT_EQ(field.at("stop"), (json{{"surface", 2}, {"offset", 0}}));
  EXPECT_EQ(field.at("chief_ray").size(), 2u);
  EXPECT_NEAR(field.at("chief_ray").at(1).at("height").get<double>(), 0, 1e-18) << "the stop's centre";
  EXPECT_TRUE(field.at("image_height").is_number());
  EXPECT_TRUE(field.at("lagrange_invariant").is_number());
}

// A thin-lens telescope typed in decimals: afocal, so no f-number, no image
// of an object at infinity and no working f-number, each null and a word in
// the text, never a huge number.
TEST_F(ApertureInfoTest, AnAfocalTelescopeHasNoFNumberOrImage) {
  Telescope();
  const json w = Json({"--epd", "20mm", "--field-angle", "1"});
  EXPECT_TRUE(w.at("afocal").get<bool>());
  EXPECT_NEAR(w.at("angular_magnification").get<double>(), -5, 1e-12);
  for (const char* key : {"f_number", "working_f_number", "image_distance", "image_height", "image_numerical_aperture"})
    EXPECT_TRUE(w.at(key).is_null()) << key;
  EXPECT_NEAR(w.at("exit_pupil").at("diameter").get<double>(), 0.004, 1e-15);
  const testing::Outcome text = Run("info", {"--epd", "20mm", "--field-angle", "1"});
  EXPECT_NE(text.out.find("  F-number                  none (afocal)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  Image distance            infinity"), std::string::npos) << text.out;
  EXPECT_FALSE(std::regex_search(text.out, std::regex("e\\+|\\binf\\b|\\bnan\\b", std::regex::icase))) << text.out;
}

// A relay at 1:1 through info: the conjugates of a finite object.
TEST_F(ApertureInfoTest, AFiniteObjectHasItsMagnificationAndImage) {
  Singlet(0.1, -0.1, 0);
  const json w = Json({"--na", ".05", "--object-distance", "-200mm", "--field-height", "10mm"});
  EXPECT_NEAR(w.at("magnification").get<double>(), -1, 1e-13);
  EXPECT_NEAR(w.at("object_distance").get<double>(), -0.2, 1e-17);
  EXPECT_NEAR(w.at("image_distance").get<double>(), 0.2, 1e-14);
  EXPECT_NEAR(w.at("image_height").get<double>(), -0.01, 1e-14);
  EXPECT_NEAR(w.at("working_f_number").get<double>(), 10, 1e-11);
  EXPECT_NEAR(w.at("object_numerical_aperture").get<double>(), 0.05, 1e-16);
}

// The text: within 80 columns, the stop said to be at the first surface
// when --stop does not place it, each ray at every surface and at the stop.
TEST_F(ApertureInfoTest, TheTextFitsEightyColumnsAndSaysWhereTheStopIs) {
  Singlet(0.1, -0.1, 0.01);
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{"--epd", "10mm", "--field-angle", "20"},
        std::vector<std::string>{"--stop", "1+4mm", "--stop-diameter", "8mm", "--field-height", "-1.23456789e-5",
                                 "--object-distance", "-.3"}}) {
    const testing::Outcome o = Run("info", more);
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(o.out.find("    surface      marginal y"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("       stop "), std::string::npos) << o.out;
  }
  const testing::Outcome first = Run("info", {"--epd", "10mm"});
  EXPECT_NE(first.out.find("  Aperture stop             surface 1 (element 1), the first (no --stop)"),
            std::string::npos)
      << first.out;
  const testing::Outcome behind = Run("info", {"--epd", "10mm", "--stop", "1+4mm"});
  EXPECT_NE(behind.out.find("  Aperture stop             0.004 m behind surface 1 (element 1)"), std::string::npos)
      << behind.out;
}

// What the options cannot mean is a usage error (status 2) naming the
// option, for info and for draw alike; what the system cannot have (an
// f-number of an afocal system) is a refusal (status 1).
TEST_F(ApertureInfoTest, WrongApertureOptionsAreRefused) {
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"--stop", "3", "--epd", "10mm"}, 2, "--stop: \"3\" names a surface the design does not have"},
      {{"--stop", "1+20mm", "--epd", "10mm"}, 2, "lies beyond the next vertex: the thickness of element 1 is 10 mm"},
      {{"--stop", "2-20mm", "--epd", "10mm"}, 2, "lies in front of the vertex before"},
      {{"--stop", "x", "--epd", "10mm"}, 2, "is no stop"},
      {{"--stop", "1+", "--epd", "10mm"}, 2, "is no stop"},
      {{"--epd", "10mm", "--fno", "4"}, 2, "--epd and --fno: give one aperture, not two"},
      {{"--stop", "2"}, 2, "--stop: an aperture is needed with it: --epd, --fno, --na or --stop-diameter"},
      {{"--field-angle", "5"}, 2, "vitraro: --field-angle: an aperture is needed with it"},
      {{"--object-distance", "-1"}, 2, "--object-distance: an aperture is needed with it"},
      {{"--stop", "2", "--field-angle", "5", "--object-distance", "-1"},
       2,
       "--stop, --field-angle and --object-distance: an aperture is needed with them"},
      {{"--na", ".1"}, 2, "--na: a numerical aperture needs an object at a finite distance"},
      {{"--na", "1.5", "--object-distance", "-.2"}, 2, "is not below the index of the object's medium, 1"},
      {{"--epd", "1mm", "--field-height", "1mm"}, 2, "--field-height: an object height needs an object"},
      {{"--epd", "-1mm"}, 2, "--epd: \"-1mm\" must be more than 0"},
      {{"--epd", "ten"}, 2, "--epd: \"ten\" is not a number"},
      // A number whole, as the design files take it: no blank inside, no
      // exponent without digits, no letter behind it that is not a unit.
      {{"--epd", "1 2"}, 2, "--epd: \"1 2\" is not a number"},
      {{"--epd", "1e"}, 2, "--epd: \"1e\" is not a number"},
      {{"--epd", "1e-"}, 2, "--epd: \"1e-\" is not a number"},
      {{"--epd", "5D"}, 2, "--epd: \"5D\" is not a number"},
      {{"--fno", "4 0"}, 2, "--fno: \"4 0\" is not a number"},
      {{"--epd", "1mm", "--field-angle", "1e"}, 2, "--field-angle: \"1e\" is not a number"},
      {{"--fno", "4mm"}, 2, "--fno: \"4mm\""},
      {{"--epd", "1mm", "--field-angle", "95"}, 2, "must lie between -90 and 90 degrees"},
      {{"--epd", "1mm", "--field-angle", "5", "--field-height", "1mm"}, 2, "give one field, not two"},
  };
  Singlet(0.1, -0.1, 0.01);
  for (const char* command : {"info", "draw"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + c.options.front() + " " + c.options.at(1));
      std::vector<std::string> more = c.options;
      if (std::string(command) == "draw") more.insert(more.end(), {"-o", dir / "lens.svg"});
      const testing::Outcome o = Run(command, more);
      EXPECT_EQ(o.status, c.status) << o.out;
      EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
      EXPECT_TRUE(o.out.empty()) << o.out;
    }
  Telescope();
  const testing::Outcome afocal = Run("info", {"--fno", "4"});
  EXPECT_EQ(afocal.status, 1);
  EXPECT_NE(afocal.err.find("an afocal system has no f-number"), std::string::npos) << afocal.err;
}

// A length of the options beyond what the lens's arithmetic can hold (a
// DOUBLE in nm), or below the smallest normal DOUBLE but not 0, is refused
// as typed, naming the option, by every command that takes it, before any
// evaluation (which once stopped on an overflow or printed inf); the
// lengths at either bound, and 0, are read.
TEST_F(ApertureInfoTest, LengthsTheArithmeticCannotHoldAreRefusedAsTyped) {
  // The bounds are quoted in the unit typed, the report's for a bare number.
  const auto large = [](const std::string& bound) {
    return "\" is too large: a length beyond " + bound +
           " is more than the lens's arithmetic can hold (it must stay a DOUBLE in nm)\n";
  };
  const auto small = [](const std::string& bound) {
    return "\" is too small: a length other than 0 below " + bound +
           ", the smallest normal DOUBLE in metres, has lost its digits\n";
  };
  const std::string m = "1.797693134862316e+299 m", mm = "1.797693134862316e+302 mm";
  const std::string tiny = "2.225073858507201e-308 m", tinyNm = "2.225073858507201e-299 nm";
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  const Case cases[] = {
      {{"--epd", "1e308"}, "vitraro: --epd: \"1e308" + large(m)},
      {{"--epd", "1e-320"}, "vitraro: --epd: \"1e-320" + small(tiny)},
      {{"--epd", "1e-300nm"}, "vitraro: --epd: \"1e-300nm" + small(tinyNm)},
      {{"--epd", "1.8e305mm"}, "vitraro: --epd: \"1.8e305mm" + large(mm)},
      {{"--stop-diameter", "1e308"}, "vitraro: --stop-diameter: \"1e308" + large(m)},
      {{"--stop-diameter", "1e-320"}, "vitraro: --stop-diameter: \"1e-320" + small(tiny)},
      {{"--epd", "1mm", "--field-height", "1e306", "--object-distance", "-1"},
       "vitraro: --field-height: \"1e306" + large(m)},
      {{"--epd", "1mm", "--field-height", "-1e-320", "--object-distance", "-1"},
       "vitraro: --field-height: \"-1e-320" + small(tiny)},
      {{"--epd", "1mm", "--object-distance", "-1e308"}, "vitraro: --object-distance: \"-1e308" + large(m)},
      {{"--epd", "1mm", "--object-distance", "-1e-320"}, "vitraro: --object-distance: \"-1e-320" + small(tiny)},
      {{"--stop", "2-1e308", "--epd", "1mm"}, "vitraro: --stop: \"1e308" + large(m)},
      {{"--stop", "1+1e-320", "--epd", "1mm"}, "vitraro: --stop: \"1e-320" + small(tiny)},
  };
  Singlet(0.1, -0.1, 0.01);
  for (const char* command : {"info", "draw", "aberrations"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + ::testing::PrintToString(c.options));
      const testing::Outcome o = Run(command, c.options);
      EXPECT_EQ(o.status, 2) << o.out;
      EXPECT_EQ(o.err, c.err);
      EXPECT_TRUE(o.out.empty()) << o.out;
    }
  // The same lengths as a lens's file gives them are refused alike, named.
  const struct {
    const char* settings;
    std::string err;
  } files[] = {
      {R"("aperture": {"epd": 1e308})", "vitraro: the lens's aperture, 1e+308 m," + large(m).substr(1)},
      {R"("aperture": {"stop_diameter": 1e-320})",
       "vitraro: the lens's aperture, 9.999888672e-321 m," + small(tiny).substr(1)},
      {R"("aperture": {"epd": 1}, "object_distance": -1, "fields": {"heights": [0, 1e306]})",
       "vitraro: the lens's field height, 1e+306 m," + large(m).substr(1)},
      {R"("aperture": {"epd": 1}, "stop": {"surface": 1, "offset": 1e-320})",
       "vitraro: the lens's stop offset, 9.999888672e-321 m," + small(tiny).substr(1)},
      {R"("aperture": {"epd": 1}, "object_distance": -1e308)",
       "vitraro: the lens's object distance, -1e+308 m," + large(m).substr(1)},
  };
  for (const auto& f : files) {
    testing::WriteFile(dir / "lens.json", std::string(R"({"wavelengths_nm": [550], )") + f.settings +
                                              R"(, "surfaces": [{"radius": 0.1, "thickness": 0.01, "medium": 1.5},)"
                                              R"( {"radius": -0.1, "medium": 1}]})");
    for (const char* command : {"info", "draw", "aberrations"}) {
      const testing::Outcome o = RunCommand({command, dir / "lens.json"});
      EXPECT_EQ(o.status, 1) << command << " " << f.settings << o.out;
      EXPECT_EQ(o.err, f.err) << command;
    }
  }
  // At the bounds, and 0 where a length may be 0, the option is read: the
  // lens may still fail, but in the evaluation's words, not as typed.
  const std::vector<std::string> read[] = {
      {"--epd", "1.7976931348623157e299"},
      {"--epd", "2.2250738585072014e-308"},
      {"--epd", "1mm", "--field-height", "0", "--object-distance", "-1"},
      {"--epd", "1mm", "--field-height", "-1.7976931348623157e299", "--object-distance", "-1"},
      {"--epd", "1mm", "--object-distance", "0"},
      {"--stop", "1+0", "--epd", "1mm"},
  };
  for (const std::vector<std::string>& options : read) {
    const testing::Outcome o = Run("info", options);
    EXPECT_NE(o.status, 2) << ::testing::PrintToString(options) << o.err;
    EXPECT_EQ(o.err.find("is too"), std::string::npos) << o.err;
  }
}

} // namespace
} // namespace vitraro

namespace vitraro {
namespace {

// The words of a stop (import prints them for --stop) read back as the same
// plane for every offset, also where the sixteen digits of the design file's
// form do not give the DOUBLE back: two thousand neighbouring offsets above
// 1 mm, in front of and behind the surface.
TEST(StopWordsTest, ReadBackAsTheSamePlane) {
  int longer = 0;
  Double offset = 0.001;
  for (int k = 0; k < 2000; ++k, offset = std::nextafter(offset, 1.0))
    for (const Double signed_offset : {offset, -offset}) {
      const std::string words = StopWords({3, signed_offset});
      if (words.find('E') != std::string::npos) ++longer;
      ApertureOptionTexts texts;
      texts.stop = words;
      texts.stopDiameter = "1mm";
      const ApertureRequest back = ReadApertureOptions(texts);
      ASSERT_TRUE(back.stop) << words;
      EXPECT_EQ(back.stop->surface, 3) << words;
      EXPECT_EQ(back.stop->offset, signed_offset) << words;
    }
  EXPECT_GT(longer, 0) << "no offset needed more than the design file's digits";
}

} // namespace
} // namespace vitraro
