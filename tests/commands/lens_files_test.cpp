#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "commands/command_support.h"
#include "optics/optics_support.h"
#include "pictures/text_canvas.h"
#include "support/utf16_bytes.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::ReadFile;
using testing::RunCommand;
using testing::ScratchDirectory;
using testing::WriteFile;

const std::string kLenses = std::string(VITRARO_TEST_DATA) + "/prescription/lenses/";

json InfoOf(const std::string& design) {
  const testing::Outcome info = RunCommand({"info", design, "--json"});
  EXPECT_EQ(info.status, 0) << info.err;
  return json::parse(info.out);
}

// Edmund Optics 49-847, a plano-convex lens of N-SF11 (R1 19.93 mm, CT
// 7.00 mm), whose data sheet gives EFL 25.40 mm and BFL 21.48 mm at the d
// line: imported, info gives both to the data sheet's digits.
TEST(LensFileCommands, ImportsAPublishedLensToItsFocalLengthAndBackFocus) {
  ScratchDirectory dir;
  const std::string bytes = ReadFile(kLenses + "edmund_49_847.zmx");
  WriteFile(dir / "utf16.zmx", testing::Utf16Bytes(bytes, ByteOrder::LittleEndian));
  for (const std::string& lens : {kLenses + "edmund_49_847.zmx", dir / "utf16.zmx"}) {
    const testing::Outcome o = RunCommand({"import", lens, "-o", dir / "pcx.txt"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("written to " + (dir / "pcx.txt") + ": 1 element, 3 wavelengths\n"), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("  --stop 1 --epd 22.86mm --field-angle 10\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("note: model glass 1.78472/25.68 from nd and vd (approximate)\n"), std::string::npos);
    const json d = InfoOf(dir / "pcx.txt")["wavelengths"][1];
    EXPECT_EQ(d["wavelength_m"].get<double>(), 587.5618e-9);
    EXPECT_EQ(std::round(d["efl"].get<double>() * 1e5) / 100, 25.40);
    EXPECT_EQ(std::round(d["bfd"].get<double>() * 1e5) / 100, 21.48);
  }
}

// A cemented doublet: the surface between the two glasses becomes two
// elements in contact, and the first-order data are those of the three
// surfaces traced by hand.
TEST(LensFileCommands, ImportsAGlassAfterAGlassAsElementsInContact) {
  ScratchDirectory dir;
  WriteFile(dir / "doublet.zmx", "MODE SEQ\nUNIT MM\nWAVM 1 0.5875618 1\nPWAV 1\nSURF 0\n DISZ INFINITY\n"
                                 "SURF 1\n CURV 0.02\n DISZ 6\n GLAS ___BLANK 1 0 1.5168 64.17\n"
                                 "SURF 2\n CURV -0.025\n DISZ 3\n GLAS ___BLANK 1 0 1.6727 32.21\n"
                                 "SURF 3\n CURV -0.004\n DISZ 90\nSURF 4\n");
  const testing::Outcome o = RunCommand({"import", dir / "doublet.zmx", "-o", dir / "doublet.txt"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("2 elements"), std::string::npos) << o.out;
  // The cemented surface twice, 0 apart, the air of the lens file (index 1)
  // between: radii .05, -.04, -.04, -.25 m, thickness .006, spacing 0,
  // thickness .003, the media 1, nd, 1, nd, 1 at the d line.
  EXPECT_EQ(ReadFile(dir / "doublet.txt"), "2,7,4,3,5,1,0\r\n1\r\n.05\r\n1\r\n-.04\r\n1\r\n-.04\r\n1\r\n-.25\r\n"
                                           "1\r\n.006\r\n1\r\n0\r\n1\r\n.003\r\n1\r\n1.5168\r\n1\r\n1.6727\r\n1\r\n"
                                           ".0000005875618\r\n");
  // Contact: the first-order data are those of the three surfaces, traced
  // here by hand with a paraxial ray parallel to the axis (mm, reduced
  // angles).
  const long double n1 = 1.5168L, n2 = 1.6727L;
  long double y = 1, u = 0;
  u -= y * (n1 - 1) / 50;
  y += u * 6 / n1;
  u -= y * (n2 - n1) / -40;
  y += u * 3 / n2;
  u -= y * (1 - n2) / -250;
  const json d = InfoOf(dir / "doublet.txt")["wavelengths"][0];
  EXPECT_NEAR(d["efl"].get<double>() * 1000, static_cast<double>(-1 / u), 1e-10);
  EXPECT_NEAR(d["bfd"].get<double>() * 1000, static_cast<double>(-y / u), 1e-10);
}

// zmx -> design -> zmx -> design gives the same design file, for a lens
// with a stop on a plane of its own, three wavelengths and model glasses,
// and for the cemented doublet above.
TEST(LensFileCommands, ExportedLensFilesImportToTheSameDesign) {
  ScratchDirectory dir;
  WriteFile(dir / "triplet.zmx",
            "MODE SEQ\nUNIT MM\nFNUM 4.5\nFTYP 0 0 2 3\nYFLN 0 20\nWAVM 1 0.4861327 1\nWAVM 2 0.5875618 1\n"
            "WAVM 3 0.6562725 1\nPWAV 2\nSURF 0\n DISZ INFINITY\n"
            "SURF 1\n CURV 0.045\n DISZ 3.26\n GLAS ___BLANK 1 0 1.62041 60.32\n"
            "SURF 2\n CURV -0.0023\n DISZ 6.01\nSURF 3\n CURV -0.045\n DISZ 1\n GLAS ___BLANK 1 0 1.62004 36.37\n"
            "SURF 4\n CURV 0.049\n DISZ 2.3\nSURF 5\n STOP\n DISZ 2.45\n"
            "SURF 6\n CURV 0.0125\n DISZ 2.95\n GLAS ___BLANK 1 0 1.62041 60.32\n"
            "SURF 7\n CURV -0.054\n DISZ 42.2\nSURF 8\n");
  const testing::Outcome first = RunCommand({"import", dir / "triplet.zmx", "-o", dir / "a.txt"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("  --stop 4+2.3mm --fno 4.5 --field-angle 20\n"), std::string::npos) << first.out;
  ASSERT_EQ(RunCommand({"export", dir / "a.txt", "--format", "zmx", "-o", dir / "a.zmx"}).status, 0);
  ASSERT_EQ(RunCommand({"import", dir / "a.zmx", "-o", dir / "b.txt"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "a.txt"), ReadFile(dir / "b.txt"));
  // The exported file is a lens file of CR LF lines, its image plane at
  // the paraxial focus.
  const std::string zmx = ReadFile(dir / "a.zmx");
  EXPECT_EQ(zmx.find("MODE SEQ\r\n"), 0u) << zmx;
  const std::size_t last = zmx.find("SURF 6\r\n"), image = zmx.find("SURF 7\r\n");
  ASSERT_NE(last, std::string::npos);
  ASSERT_NE(image, std::string::npos);
  const std::size_t disz = zmx.find("DISZ ", last);
  ASSERT_LT(disz, image);
  const json w = InfoOf(dir / "a.txt")["wavelengths"][0];
  // A design file's lengths are in metres, and so are the file's.
  EXPECT_NE(zmx.find("\r\nUNIT M "), std::string::npos) << zmx;
  EXPECT_NEAR(std::stod(zmx.substr(disz + 5)), w["bfd"].get<double>(), 1e-12);
}

// A glass of the user's catalogue (.agf, the Sellmeier terms of N-BK7 under
// a name of its own) is found by --catalog, and gives the index of its
// formula: 1.5168 at the d line to five decimals.
TEST(LensFileCommands, FindsAGlassOfTheUsersCatalogue) {
  ScratchDirectory dir;
  WriteFile(dir / "mine.agf", "NM MY-CROWN 2 517642 1.5168 64.17 0 1\n"
                              "CD 1.03961212 6.00069867E-03 0.231792344 2.00179144E-02 1.01046945 103.560653 0 0 0 0\n"
                              "LD 0.3 2.5\n");
  WriteFile(dir / "mine.zmx", "MODE SEQ\nWAVM 1 0.5875618 1\nSURF 0\n DISZ INFINITY\nSURF 1\n CURV 0.02\n DISZ 5\n"
                              " GLAS MY-CROWN 0 0 1.5 40\nSURF 2\n DISZ 90\nSURF 3\n");
  EXPECT_EQ(RunCommand({"import", dir / "mine.zmx", "-o", dir / "mine.txt"}).status, 1);
  const testing::Outcome o = RunCommand(
      {"import", dir / "mine.zmx", "-o", dir / "mine.txt", "--catalog", dir / "mine.agf"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json d = InfoOf(dir / "mine.txt")["wavelengths"][0];
  // A flat back: the focal length is the radius over n - 1.
  EXPECT_NEAR(d["efl"].get<double>(), 0.05 / 0.5168, 0.05 / 0.5168 * 2e-5);
}

// A table's radius too small for its power to be a DOUBLE, or a wavelength
// of 0, is refused on import naming it; a value the commands meet beyond
// what a lens is evaluated with is said in words, not as a bare run-time
// error's module and address.
TEST(LensFileCommands, ValuesNoLensIsEvaluatedWithAreRefusedInWords) {
  ScratchDirectory dir;
  WriteFile(dir / "tiny.json", R"({"units": "mm", "wavelengths_nm": [550], "surfaces": [)"
                               R"({"radius": 1e-320, "thickness": 5, "medium": 1.5}, {"radius": -50, "medium": 1}]})");
  WriteFile(dir / "dark.json", R"({"units": "mm", "wavelengths_nm": [0], "surfaces": [)"
                               R"({"radius": 50, "thickness": 5, "medium": 1.5}, {"radius": -50, "medium": 1}]})");
  const std::pair<const char*, const char*> imports[] = {
      {"tiny.json", "tiny.json: the radius of surface 1 (element 1) is 9.881312916824931D-324 m: too small"},
      {"dark.json", "dark.json: key \"wavelengths_nm\"[0]: a wavelength is above 0 nm"},
  };
  for (const auto& [file, message] : imports) {
    const testing::Outcome o = RunCommand({"import", dir / file, "-o", dir / "out.txt"});
    EXPECT_EQ(o.status, 1) << file;
    EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
    EXPECT_FALSE(testing::Exists(dir / "out.txt"));
  }
  WriteFile(dir / "lens.json", R"({"units": "mm", "wavelengths_nm": [550], "surfaces": [)"
                               R"({"radius": 50, "thickness": 5, "medium": 1.5}, {"radius": -50, "medium": 1}]})");
  ASSERT_EQ(RunCommand({"import", dir / "lens.json", "-o", dir / "lens.txt"}).status, 0);
  // A design file may hold such a radius (the dialogue takes it): the
  // commands that evaluate it name the surface.
  Design tiny;
  testing::FillLens(tiny, 1, 1);
  tiny.CurvatureSamples(1, 0) = 1e-320;
  WriteDesignFile(dir / "tiny.txt", tiny);
  for (const std::vector<std::string>& command : {std::vector<std::string>{"info", dir / "tiny.txt"},
                                                  {"info", dir / "tiny.txt", "--json"},
                                                  {"aberrations", dir / "tiny.txt", "--epd", "1mm"},
                                                  {"draw", dir / "tiny.txt", "-o", "-"}}) {
    const testing::Outcome o = RunCommand(command);
    EXPECT_EQ(o.status, 1) << command[0];
    EXPECT_EQ(o.err, "vitraro: surface 1 (element 1) has the value 9.99988867182683D-321: so near 0, the refraction "
                     "there (the index step over the value) passes the largest number at wavelength 1\n")
        << command[0];
  }
  // Such an aperture is refused as typed, before the evaluation.
  for (const char* epd : {"1e308", "1e-320"}) {
    const testing::Outcome o = RunCommand({"info", dir / "lens.txt", "--epd", epd});
    EXPECT_EQ(o.status, 2) << epd;
    EXPECT_EQ(o.err.find("in module"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.rfind("vitraro: --epd: \"" + std::string(epd) + "\" is too ", 0), 0u) << o.err;
  }
}

// The dialogue takes a wavelength of 0; a table and a lens file do not, so
// export refuses to write one that import would refuse, and the wavefront
// coefficients, in waves of it, are said to be none instead of infinite.
TEST(LensFileCommands, WhatATableOrALensFileCannotHoldIsNotExported) {
  ScratchDirectory dir;
  Design d;
  testing::FillLens(d, 1, 2);
  d.Wavelength(2) = 0;
  WriteDesignFile(dir / "dark.txt", d);
  for (const char* output : {"dark.json", "dark.zmx"}) {
    const testing::Outcome o = RunCommand({"export", dir / "dark.txt", "-o", dir / output});
    EXPECT_EQ(o.status, 1) << output;
    EXPECT_NE(o.err.find("dark.txt: wavelength 2 is 0 m: a "), std::string::npos) << o.err;
    EXPECT_FALSE(testing::Exists(dir / output));
  }
  // A design of one and a half elements (the dialogue takes 1.5) has a
  // surface and a distance no element holds: neither form writes it, rather
  // than lose them.
  Design half;
  SizeNewDesign(half, 1.5f, 1);
  half.Wavelength(1) = 5.5e-7;
  for (long m = 0; m <= 3; ++m) half.RefractiveIndex(m, 1) = m == 1 ? 1.5 : 1;
  half.CurvatureSamples(1, 0) = 0.05;
  half.CurvatureSamples(2, 0) = -0.05;
  half.CurvatureSamples(3, 0) = 0.1;
  half.DistanceSamples(1, 0) = 0.005;
  half.DistanceSamples(2, 0) = 0.02;
  WriteDesignFile(dir / "half.txt", half);
  for (const char* output : {"half.json", "half.zmx"}) {
    const testing::Outcome o = RunCommand({"export", dir / "half.txt", "-o", dir / output});
    EXPECT_EQ(o.status, 1) << output;
    EXPECT_NE(o.err.find("1.5 elements"), std::string::npos) << o.err;
    EXPECT_FALSE(testing::Exists(dir / output));
  }
  // An afocal pair (thin f 100 mm and f 20 mm, 120 mm apart): the focal
  // length of its power's rounding residue is none, so the lens file's
  // entrance pupil and image distance are not made of it.
  WriteFile(dir / "afocal.json",
            R"({"units": "mm", "wavelengths_nm": [550], "input": "vacuum", "surfaces": [)"
            R"({"radius": 100, "thickness": 0, "medium": 1.5}, {"radius": -100, "spacing": 120, "medium": "vacuum"},)"
            R"({"radius": 20, "thickness": 0, "medium": 1.5}, {"radius": -20, "medium": "vacuum"}]})");
  ASSERT_EQ(RunCommand({"import", dir / "afocal.json", "-o", dir / "afocal.txt"}).status, 0);
  ASSERT_TRUE(InfoOf(dir / "afocal.txt")["wavelengths"][0]["afocal"].get<bool>());
  ASSERT_EQ(RunCommand({"export", dir / "afocal.txt", "-o", dir / "afocal.zmx"}).status, 0);
  const std::string zmx = ReadFile(dir / "afocal.zmx");
  const std::size_t enpd = zmx.find("ENPD ");
  ASSERT_NE(enpd, std::string::npos) << zmx;
  EXPECT_LT(std::stod(zmx.substr(enpd + 5)), 1000) << zmx;
  for (std::size_t at = zmx.find("DISZ "); at != std::string::npos; at = zmx.find("DISZ ", at + 1)) {
    if (zmx.compare(at + 5, 8, "INFINITY") != 0) {
      EXPECT_LT(std::fabs(std::stod(zmx.substr(at + 5))), 1000) << zmx;
    }
  }
  // A lens at 44.9 nm, far into the ultraviolet: its index there (6.02, of
  // the file's model glass) is given back by a model glass of nd 1.95 and
  // vd 60, so the lens comes back as it was. Germanium at 10 um (4.003)
  // needs a model glass of nd 4.08, which no lens file holds: export refuses
  // it rather than write a file its own import refuses.
  WriteFile(dir / "uv.zmx", "MODE SEQ\nUNIT MM\nWAVM 1 0.0449199 1\nSURF 0\n DISZ INFINITY\nSURF 1\n CURV 0.03\n"
                            " DISZ 2\n GLAS ___BLANK 1 0 1.62004 36.37\nSURF 2\n CURV -0.005\n DISZ 40\nSURF 3\n");
  ASSERT_EQ(RunCommand({"import", dir / "uv.zmx", "-o", dir / "uv.txt"}).status, 0);
  const testing::Outcome uv = RunCommand({"export", dir / "uv.txt", "-o", dir / "uv-again.zmx"});
  EXPECT_EQ(uv.status, 0) << uv.err;
  ASSERT_EQ(RunCommand({"import", dir / "uv-again.zmx", "-o", dir / "uv-again.txt"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "uv-again.txt"), ReadFile(dir / "uv.txt"));
  WriteFile(dir / "germanium.json",
            R"({"units": "mm", "wavelengths_nm": [10000], "input": "vacuum", "surfaces": [)"
            R"({"radius": 50, "thickness": 5, "medium": 4.003}, {"radius": -50, "medium": "vacuum"}]})");
  ASSERT_EQ(RunCommand({"import", dir / "germanium.json", "-o", dir / "germanium.txt"}).status, 0);
  const testing::Outcome ge = RunCommand({"export", dir / "germanium.txt", "-o", dir / "germanium.zmx"});
  EXPECT_EQ(ge.status, 1);
  EXPECT_NE(ge.err.find("germanium.txt: the medium after surface 1 needs a model glass of nd 4.08"), std::string::npos)
      << ge.err;
  EXPECT_FALSE(testing::Exists(dir / "germanium.zmx"));
  const testing::Outcome waves = RunCommand(
      {"aberrations", dir / "dark.txt", "--epd", "1mm", "--wavefront", "--wavelength", "2"});
  EXPECT_EQ(waves.status, 0) << waves.err;
  EXPECT_NE(waves.out.find("No wavefront coefficients: they are in waves of the reference wavelength, which is 0 nm."),
            std::string::npos)
      << waves.out;
  EXPECT_EQ(waves.out.find("inf"), std::string::npos) << waves.out;
  EXPECT_EQ(waves.out.find("nan"), std::string::npos) << waves.out;
}

// A lens file's aperture or field that no option takes (an entrance pupil of
// 0, a field of 90 degrees) is said in a note, not offered as an option that
// info would then refuse; the options it does offer are taken by info.
TEST(LensFileCommands, AnApertureOrFieldNoOptionTakesIsANoteNotAnOption) {
  ScratchDirectory dir;
  const std::string lens = "WAVM 1 0.55 1\nSURF 0\n DISZ INFINITY\nSURF 1\n CURV 0.02\n DISZ 5\n"
                           " GLAS ___BLANK 1 0 1.5 60\nSURF 2\n DISZ 90\nSURF 3\n";
  WriteFile(dir / "none.zmx", "MODE SEQ\nENPD 0\nYFLN 0 90\n" + lens);
  const testing::Outcome none = RunCommand({"import", dir / "none.zmx", "-o", dir / "none.txt"});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out.find("--epd 0"), std::string::npos) << none.out;
  EXPECT_EQ(none.out.find("--field-angle 90"), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("note: the file's aperture is 0, which no option takes"), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("note: the field angle is 90 degrees, which no option takes"), std::string::npos) << none.out;
  WriteFile(dir / "some.zmx", "MODE SEQ\nENPD 10\nYFLN 0 5\n" + lens);
  const testing::Outcome some = RunCommand({"import", dir / "some.zmx", "-o", dir / "some.txt"});
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_NE(some.out.find("  --epd 10mm --field-angle 5\n"), std::string::npos) << some.out;
  EXPECT_EQ(RunCommand({"info", dir / "some.txt", "--epd", "10mm", "--field-angle", "5"}).status, 0);
}

// A lens file refused names the file, then its line where one is at fault
// ("lens.zmx line 3: ..."), else a colon and what of the whole is wrong.
TEST(LensFileCommands, ARefusalNamesTheFileThenTheLineOrAColon) {
  ScratchDirectory dir;
  const struct {
    std::string text, after;
  } cases[] = {
      {"MODE SEQ\nSURF 0\n CURV abc\n", " line 3: 'abc' is not a number"},
      {"MODE SEQ\nWAVL 0.5 0.6 0.7\nPWAV 4\nSURF 0\nSURF 1\nSURF 2\n",
       ": the primary wavelength (PWAV 4) is not one of the 3 wavelengths"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "bad.zmx", c.text);
    const testing::Outcome o = RunCommand({"info", dir / "bad.zmx"});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.starts_with("vitraro: " + std::string(dir / "bad.zmx") + c.after)) << o.err;
  }
}

// Every command that reads a lens file says on standard error which of its
// settings it cannot take, and keeps the others: of fields 0, 7 and 90
// degrees, 0 and 7 (the full field 7, the image height f tan 7 degrees); of
// an entrance pupil of -5, no aperture, so no stop or field either. Import
// says it once, in its report.
TEST(LensFileCommands, EveryCommandSaysTheSettingsItCannotTakeAndKeepsTheOthers) {
  ScratchDirectory dir;
  const std::string lens = "WAVM 1 0.55 1\nSURF 0\n DISZ INFINITY\nSURF 1\n STOP\n CURV 0.02\n DISZ 5\n"
                           " GLAS ___BLANK 1 0 1.5 60\nSURF 2\n DISZ 90\nSURF 3\n";
  WriteFile(dir / "f90.zmx", "MODE SEQ\nUNIT MM\nENPD 10\nYFLN 0 7 90\n" + lens);
  WriteFile(dir / "en.zmx", "MODE SEQ\nUNIT MM\nENPD -5\nYFLN 0 7 10\n" + lens);
  const std::string field = "vitraro: note: " + std::string(dir / "f90.zmx") + ": the field angle is 90 degrees, which no option takes "
                            "(--field-angle is below 90): the lens keeps the fields below 90 degrees\n";
  const std::string aperture = "vitraro: note: " + std::string(dir / "en.zmx") + ": the file's aperture is -5, which no option takes: the lens "
                               "has no aperture, and its stop, field and object go with one (give --epd, --fno, --na "
                               "or --stop-diameter)\n";
  for (const char* command : {"info", "aberrations", "draw"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> run = {command, dir / "f90.zmx"};
    if (std::string(command) == "draw") run.insert(run.end(), {"-o", dir / "f90.svg"});
    const testing::Outcome o = RunCommand(run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, field);
  }
  const testing::Outcome info = RunCommand({"info", dir / "f90.zmx", "--json"});
  const nlohmann::json listing = nlohmann::json::parse(info.out);
  const double efl = listing["wavelengths"][0]["efl"].get<double>();
  EXPECT_NEAR(std::fabs(listing["wavelengths"][0]["image_height"].get<double>()),
              efl * std::tan(7 * 3.14159265358979323846 / 180), efl * 1e-12);
  const testing::Outcome none = RunCommand({"info", dir / "en.zmx"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.err, aperture);
  const testing::Outcome imported = RunCommand({"import", dir / "f90.zmx", "-o", dir / "f90.txt"});
  EXPECT_EQ(imported.err, "");
  EXPECT_NE(imported.out.find("note: the field angle is 90 degrees"), std::string::npos) << imported.out;
}

// The user's catalogue comes first: their own BK7 (index 1.6 at every
// wavelength, by the Schott formula's first term alone) is the glass a lens
// file and a table name, not the dialogue's BK 7 nor the shipped N-BK7.
TEST(LensFileCommands, TheUsersCatalogueComesBeforeTheProgramsGlasses) {
  ScratchDirectory dir;
  WriteFile(dir / "own.agf", "NM BK7 1 517642 1.6 50 0 1\nCD 2.56 0 0 0 0 0\nLD 0.3 2.5\n");
  WriteFile(dir / "lens.zmx", "MODE SEQ\nWAVM 1 0.5875618 1\nSURF 0\n DISZ INFINITY\nSURF 1\n CURV 0.02\n DISZ 5\n"
                              " GLAS BK7 0 0 1.5 40\nSURF 2\n DISZ 90\nSURF 3\n");
  WriteFile(dir / "lens.csv",
            "surface,radius (mm),distance (mm),medium,index at 587.6 nm\n1,50,5,BK7,\n2,flat,,air,\n");
  // The lens file's object space is the medium 1, the table's the index
  // menu's air, 1.0003 as a SINGLE.
  const std::pair<const char*, double> sources[] = {{"lens.zmx", 1}, {"lens.csv", 1.000300049781799}};
  for (const auto& [source, before] : sources) {
    const testing::Outcome o = RunCommand(
        {"import", dir / source, "-o", dir / "own.txt", "--catalog", dir / "own.agf"});
    ASSERT_EQ(o.status, 0) << source << ": " << o.err;
    // A flat back: the power is that of the first surface, (n - n0) / r.
    EXPECT_NEAR(InfoOf(dir / "own.txt")["wavelengths"][0]["efl"].get<double>(), 0.05 / (1.6 - before), 1e-12) << source;
  }
}

TEST(LensFileCommands, RefusesALensFileNamingWhereItWentWrong) {
  ScratchDirectory dir;
  const std::string head = "MODE SEQ\nWAVM 1 0.55 1\nSURF 0\n DISZ INFINITY\n";
  const std::string cases[][2] = {
      {head + "SURF 1\n CURV 0.01\n DISZ -20\n GLAS MIRROR\nSURF 2\n",
       "mirror.zmx surface 1 is a mirror (GLAS MIRROR): only refracting systems are read\n"},
      {head + "SURF 1\n TYPE COORDBRK\nSURF 2\nSURF 3\n", "mirror.zmx surface 1 is a coordinate break"},
      {head + "SURF 1\n CURV 0.01\n DISZ 2\n GLAS NO-SUCH-GLASS 0 0 1.5 60\nSURF 2\n DISZ 9\nSURF 3\n",
       "mirror.zmx surface 1: unknown glass \"NO-SUCH-GLASS\""},
      {head + "SURF 1\n DISZ 2\nSURF 2\n", "mirror.zmx holds no refracting surface"},
      // Numbers the file's reading holds that no lens can be evaluated with,
      // named where they are read.
      {head + "SURF 1\n CURV 1e308\n DISZ 5\n GLAS ___BLANK 1 0 1.5 60\nSURF 2\n DISZ 9\nSURF 3\n",
       "mirror.zmx: the radius of surface 1 (element 1) is 9.999999999999475D-312 m: too small, its power would "
       "pass the largest number"},
      {head + "SURF 1\n CURV 0.01\n DISZ 1e400\n GLAS ___BLANK 1 0 1.5 60\nSURF 2\n DISZ 9\nSURF 3\n",
       "mirror.zmx surface 1: its DISZ is beyond the largest number a length can have"},
      // The image plane's distance too, which once came back as a note of
      // an image plane 1e+400 mm behind the lens.
      {head + "SURF 1\n CURV 0.01\n DISZ 5\n GLAS ___BLANK 1 0 1.5 60\nSURF 2\n DISZ 1e400\nSURF 3\n",
       "mirror.zmx surface 2: its DISZ is beyond the largest number a length can have"},
  };
  for (const auto& [text, message] : cases) {
    WriteFile(dir / "mirror.zmx", text);
    const testing::Outcome o = RunCommand({"import", dir / "mirror.zmx", "-o", dir / "out.txt"});
    EXPECT_EQ(o.status, 1) << text;
    EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
    EXPECT_FALSE(testing::Exists(dir / "out.txt"));
  }
  EXPECT_EQ(RunCommand({"import", dir / "mirror.zmx"}).status, 2); // no -o
  const testing::Outcome table = RunCommand({"import", dir / "lens.json", "-o", dir / "out.txt"});
  EXPECT_EQ(table.status, 1);
  // Not a lens file: read as a prescription table, which is not there.
  EXPECT_NE(table.err.find("lens.json: File not found"), std::string::npos) << table.err;
  EXPECT_EQ(RunCommand({"export", dir / "a.txt", "--format", "zemax"}).status, 2);
}

// The lens's name and the notes as a terminal shows them: a Latin-1 name in
// its own characters, a control character as '?', every line within 80
// columns (a long line goes on under its label), the conic's vertex radius
// in the file's unit as the other lengths are written.
TEST(LensFileCommands, ShowsTheNameAndNotesWithinTheTerminal) {
  ScratchDirectory dir;
  WriteFile(dir / "asphere.zmx", "NAME AL1815-C  \xD8"
                                 "18 mm, f=15 mm, NA=0.534, S-LAH64 Aspheric Lens, ARC: "
                                 "1050-1620 nm\x1B[2J\nMODE SEQ\nUNIT MM X W X CM MR CPMM\nENPD 16.5\n"
                                 "WAVM 1 0.78 1\nPWAV 1\nSURF 0\n CURV 0\n DISZ INFINITY\nSURF 1\n STOP\n"
                                 " TYPE EVENASPH\n CURV 8.583690987124464E-2\n CONI -0.6\n DISZ 6.2\n"
                                 " GLAS ___BLANK 1 0 1.5 60\nSURF 2\n CURV 0\n DISZ 11.5\nSURF 3\n");
  const testing::Outcome o = RunCommand({"import", dir / "asphere.zmx", "-o", dir / "asphere.txt"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("lens: AL1815-C  \xC3\x98"
                       "18 mm, f=15 mm, NA=0.534, S-LAH64 Aspheric Lens, ARC: 1050-1620\n"
                       "      nm?[2J\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("note: surface 1: the conic is taken by its vertex radius 11.65 mm (paraxially\n"
                       "      the same)\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("note: the image plane of the file lies 11.5 mm behind the last surface\n"), std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find('\x1B'), std::string::npos);
  std::size_t start = 0;
  for (std::size_t end; (end = o.out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(DisplayWidth(o.out.substr(start, end - start)), 80) << o.out;
}

// The first session's lens (one element of index 1.5 at 550 nm in vacuum,
// surfaces 0.1 and -0.1 m, 0.01 m thick) comes back from its lens file with
// its focal length unchanged, 0.1016949153 m by the thick-lens formula:
// 1 / f = (n - 1) (1/r1 - 1/r2 + (n - 1) t / (n r1 r2)).
TEST(LensFileCommands, TheFirstSessionsLensComesBackWithItsFocalLength) {
  ScratchDirectory dir;
  Design d;
  testing::FillLens(d, 1, 1);
  d.Wavelength(1) = 5.5e-7;
  d.RefractiveIndex(0, 1) = 1;
  d.RefractiveIndex(1, 1) = 1.5;
  d.RefractiveIndex(2, 1) = 1;
  d.CurvatureSamples(1, 0) = 0.1;
  d.CurvatureSamples(2, 0) = -0.1;
  d.DistanceSamples(1, 0) = 0.01;
  WriteDesignFile(dir / "lens.txt", d);
  const testing::Outcome exported = RunCommand({"export", dir / "lens.txt", "-o", dir / "lens.zmx"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, ""); // one wavelength: nothing moves
  ASSERT_EQ(RunCommand({"import", dir / "lens.zmx", "-o", dir / "back.txt"}).status, 0);
  const long double n = 1.5L, thick = 1 / ((n - 1) * (1 / 0.1L + 1 / 0.1L - (n - 1) * 0.01L / (n * 0.1L * 0.1L)));
  for (const char* file : {"lens.txt", "back.txt"}) {
    const double efl = InfoOf(dir / file)["wavelengths"][0]["efl"].get<double>();
    EXPECT_NEAR(efl / static_cast<double>(thick), 1, 1e-12) << file;
  }
}

// A design of the dialogue: three elements in its air (1.0003 before,
// between and after them), saved to a design file, which holds the air to
// 16 digits. Its lens file has no GLAS for the air and comes back with its
// three elements and its back focal distance and back focal length; the
// power's reciprocal, of indices now relative to air of index 1, is the old
// one times the air's index.
TEST(LensFileCommands, ADesignInTheDialoguesAirComesBackWithItsElements) {
  ScratchDirectory dir;
  Design d;
  testing::FillLens(d, 3, 2);
  for (long w = 1; w <= 2; ++w) {
    for (long m = 0; m <= 6; m += 2) d.RefractiveIndex(m, w) = kAirIndex;
    for (long m = 1; m <= 5; m += 2) d.RefractiveIndex(m, w) = w == 1 ? 1.52 : 1.515; // at 500 and 600 nm
  }
  WriteDesignFile(dir / "air.txt", d);
  const testing::Outcome exported = RunCommand({"export", dir / "air.txt", "-o", dir / "air.zmx"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string zmx = ReadFile(dir / "air.zmx");
  std::size_t glasses = 0;
  for (std::size_t at = zmx.find("GLAS"); at != std::string::npos; at = zmx.find("GLAS", at + 1)) ++glasses;
  EXPECT_EQ(glasses, 3u) << zmx;
  const testing::Outcome back = RunCommand({"import", dir / "air.zmx", "-o", dir / "back.txt"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find(": 3 elements, 2 wavelengths"), std::string::npos) << back.out;
  const json was = InfoOf(dir / "air.txt")["wavelengths"], is = InfoOf(dir / "back.txt")["wavelengths"];
  const double air = was[0]["input_index"].get<double>();
  EXPECT_NEAR(air, 1.0003, 1e-7);
  for (int w = 0; w < 2; ++w) {
    EXPECT_NEAR(is[w]["bfd"].get<double>() / was[w]["bfd"].get<double>(), 1, 1e-12) << w;
    EXPECT_NEAR(is[w]["back_focal_length"].get<double>() / was[w]["back_focal_length"].get<double>(), 1, 1e-12) << w;
    EXPECT_NEAR(is[w]["efl"].get<double>() / (was[w]["efl"].get<double>() * air), 1, 1e-12) << w;
  }
}

// Three elements in vacuum with the dialogue's air between them: the lens
// file's air is the vacuum, the spaces between the elements model glasses of
// index 1.0003, which import takes as the spaces' medium: three elements
// again, of the same indices and focal data.
TEST(LensFileCommands, SpacesOfTheDialoguesAirInVacuumComeBackAsSpaces) {
  ScratchDirectory dir;
  Design d;
  testing::FillLens(d, 3, 2);
  for (long w = 1; w <= 2; ++w) {
    for (long m = 0; m <= 6; m += 2) d.RefractiveIndex(m, w) = m == 0 || m == 6 ? 1 : kAirIndex;
    for (long m = 1; m <= 5; m += 2) d.RefractiveIndex(m, w) = w == 1 ? 1.52 : 1.515; // at 500 and 600 nm
  }
  WriteDesignFile(dir / "gaps.txt", d);
  const testing::Outcome exported = RunCommand({"export", dir / "gaps.txt", "-o", dir / "gaps.zmx"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const testing::Outcome back = RunCommand({"import", dir / "gaps.zmx", "-o", dir / "back.txt"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find(": 3 elements, 2 wavelengths"), std::string::npos) << back.out;
  const json was = InfoOf(dir / "gaps.txt")["wavelengths"], is = InfoOf(dir / "back.txt")["wavelengths"];
  for (int w = 0; w < 2; ++w)
    for (const char* quantity : {"efl", "bfd", "ffd"})
      EXPECT_NEAR(is[w][quantity].get<double>() / was[w][quantity].get<double>(), 1, 1e-12) << quantity << w;
}

// Three wavelengths in the dialogue's air: the model glasses give the
// primary's index (here the first, the shortest) and the longest's exactly,
// and export says on standard error how far the d line's index moves and
// what that does to the focal length at each wavelength: nothing at the
// two given back, at the d line the change of the file read back.
TEST(LensFileCommands, ExportSaysWhatTheModelGlassesMove) {
  ScratchDirectory dir;
  WriteFile(dir / "lens.json",
            R"({"units": "mm", "wavelengths_nm": [486.1327, 587.5618, 656.2725], "input": "air", "surfaces": [)"
            R"({"radius": 50, "thickness": 5, "medium": "N-BK7"}, {"radius": -50, "medium": "air"}]})");
  ASSERT_EQ(RunCommand({"import", dir / "lens.json", "-o", dir / "lens.txt"}).status, 0);
  const testing::Outcome o = RunCommand({"export", dir / "lens.txt", "-o", dir / "lens.zmx"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("vitraro: note:   the medium after surface 1 at 587.5618 nm: its index moves by "),
            std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find("at 486.1327 nm: its index"), std::string::npos) << o.err;
  ASSERT_EQ(RunCommand({"import", dir / "lens.zmx", "-o", dir / "back.txt"}).status, 0);
  const json was = InfoOf(dir / "lens.txt")["wavelengths"], is = InfoOf(dir / "back.txt")["wavelengths"];
  for (int w = 0; w < 3; ++w) {
    const double before = was[w]["back_focal_length"].get<double>(), after = is[w]["back_focal_length"].get<double>();
    if (w != 1) {
      EXPECT_NEAR(after / before, 1, 1e-12) << w;
    } else {
      EXPECT_GT(std::fabs(after - before), 1e-9);
    }
    EXPECT_NE(o.err.find("back focal length) at " +
                         std::string(w == 0   ? "486.1327"
                                     : w == 1 ? "587.5618"
                                              : "656.2725") +
                         " nm: "),
              std::string::npos)
        << o.err;
  }
}

// A Cooke triplet kept as a JSON prescription with its stop, f-number,
// fields and primary, its glasses model glasses: exported as a lens file
// and read by info with no option, it gives the same listing, line for
// line after the first (which names the file).
TEST(LensFileCommands, APrescriptionThroughALensFileGivesTheSameListing) {
  ScratchDirectory dir;
  WriteFile(
      dir / "triplet.json",
      R"({"units": "mm", "wavelengths_nm": [486.1327, 587.5618, 656.2725], "input": "vacuum", "primary": 2,)"
      R"( "stop": {"surface": 4, "offset": 2.3}, "aperture": {"fno": 4.5}, "fields": {"angles_deg": [0, 14, 20]},)"
      R"( "surfaces": [)"
      R"({"radius": 22.2222, "thickness": 3.26, "medium": "1.62041/60.32", "semi_diameter": 9},)"
      R"({"radius": -434.78, "spacing": 6.01, "medium": "vacuum"},)"
      R"({"radius": -22.2222, "thickness": 1, "medium": "1.62004/36.37"},)"
      R"({"radius": 20.4082, "spacing": 4.75, "medium": "vacuum"},)"
      R"({"radius": 80, "thickness": 2.95, "medium": "1.62041/60.32", "conic": -0.2},)"
      R"({"radius": -18.5185, "medium": "vacuum"}]})");
  const testing::Outcome exported = RunCommand(
      {"export", dir / "triplet.json", "--format", "zmx", "-o", dir / "triplet.zmx"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, ""); // model glasses give their own indices back
  const std::string zmx = ReadFile(dir / "triplet.zmx");
  for (const char* line : {"FNUM 4.5 0\r\n", "FTYP 0 0 3 3 0 0 0\r\nXFLN 0 0 0\r\nYFLN 0 14 20\r\n", "PWAV 2\r\n",
                           "GLAS ___BLANK 1 0 1.62041 60.32 ", "CONI -0.2\r\n", "DIAM 9\r\n"})
    EXPECT_NE(zmx.find(line), std::string::npos) << line << zmx;
  const testing::Outcome table = RunCommand({"info", dir / "triplet.json"});
  const testing::Outcome lens = RunCommand({"info", dir / "triplet.zmx"});
  ASSERT_EQ(table.status, 0) << table.err;
  ASSERT_EQ(lens.status, 0) << lens.err;
  EXPECT_EQ(lens.out.substr(lens.out.find('\n')), table.out.substr(table.out.find('\n')));
  // The settings come back as they were given.
  const testing::Outcome imported = RunCommand({"import", dir / "triplet.zmx", "-o", dir / "triplet.txt"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("  --stop 4+2.3mm --fno 4.5 --field-angle 20\n"), std::string::npos) << imported.out;
}

} // namespace
} // namespace vitraro
