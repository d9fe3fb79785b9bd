// export and import: the table of a design imports as the same design file;
// lenses typed as tables give their published first-order data.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "commands/command_support.h"
#include "dialogue/geometry.h"
#include "model/flat.h"
#include "optics/optics_support.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::ReadFile;
using testing::RunCommand;
using testing::WriteFile;

class PrescriptionCommandTest : public ::testing::Test {
protected:
  testing::ScratchDirectory dir;
  std::string design = dir / "lens.txt";

  // The first-order data of the design file at its first wavelength.
  json InfoOf(const std::string& path) {
    const auto o = RunCommand({"info", path, "--json"});
    EXPECT_EQ(o.status, 0) << o.err;
    return json::parse(o.out).at("wavelengths").at(0);
  }
  std::string Imported(const std::string& table, const std::string& name) {
    WriteFile(dir / name, table);
    const auto o = RunCommand({"import", dir / name, "-o", dir / (name + ".txt")});
    EXPECT_EQ(o.status, 0) << o.err;
    return dir / (name + ".txt");
  }
};

TEST_F(PrescriptionCommandTest, TheExportOfADesignImportsAsTheSameDesignFile) {
  for (int elements : {1, 4, 40})
    for (int option : {0, 1, 3})
      for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(std::to_string(elements) + " elements, option " + std::to_string(option) + ", " + format);
        Design d;
        testing::FillLens(d, static_cast<Single>(elements), 3);
        d.VariedCount = static_cast<Single>(option);
        d.CurvatureSamples(1, 0) = kFlatRadius;
        if (option > 0) {
          const Integer n = option == 1 ? 101 : 11;
          d.DistanceSampleCount(1) = n;
          d.DistanceSamples(1, 0) = 0.002;
          d.DistanceSamples(1, n - 1) = 0.02;
          FillRange(d, SampleTables::Distance, 1);
        }
        WriteDesignFile(design, d);
        const std::string table = dir / (std::string("lens.") + format);
        const auto exported = RunCommand({"export", design, "--units", "mm", "-o", table});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.out, "");
        const auto imported = RunCommand({"import", table, "-o", dir / "again.txt"});
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(imported.out, "written to " + dir / "again.txt" + ": " + std::to_string(elements) +
                                    (elements == 1 ? " element" : " elements") + ", 3 wavelengths\n");
        EXPECT_EQ(ReadFile(dir / "again.txt"), ReadFile(design));
      }
}

// A cemented achromat from a vendor's catalogue: Thorlabs AC254-100-A,
// R1 62.75 mm, R2 -45.71 mm, R3 -128.23 mm, centre thicknesses 4.0 mm of
// N-BK7 and 2.5 mm of SF5, focal length 100.0 mm and back focal length
// 97.1 mm (its data sheet), designed for 486.1, 587.6 and 656.3 nm. The
// glasses by name from the shipped catalogue, whose indices are relative to
// air, so air is given the index 1; the cemented interface is two surfaces
// of the same radius in contact. The export names the glasses again.
TEST_F(PrescriptionCommandTest, ACatalogueAchromatTypedAsJsonHasItsPublishedFocalLength) {
  const std::string lens = Imported(R"({
    "units": "mm", "wavelengths_nm": [486.1, 587.6, 656.3], "input": 1,
    "surfaces": [
      {"radius": 62.75, "thickness": 4.0, "medium": "N-BK7"},
      {"radius": -45.71, "spacing": 0, "medium": 1},
      {"radius": -45.71, "thickness": 2.5, "medium": "sf5"},
      {"radius": -128.23, "medium": 1}
    ]})",
                                    "achromat.json");
  const auto o = RunCommand({"info", lens, "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const json d = json::parse(o.out).at("wavelengths").at(1);
  EXPECT_NEAR(d.at("efl").get<double>(), 0.1000, 0.0001);
  EXPECT_NEAR(d.at("bfd").get<double>(), 0.0971, 0.0001);
  // An achromat: the focal shift from 486.1 to 656.3 nm is far below the
  // 1.6 mm (f / vd) of a singlet of N-BK7 of that power.
  EXPECT_LT(std::fabs(json::parse(o.out).at("chromatic_focal_shift").get<double>()), 0.0002);
  const auto exported = RunCommand({"export", lens, "--units", "mm"});
  EXPECT_NE(exported.out.find("{\"radius\": 62.75, \"thickness\": 4, \"medium\": \"N-BK7\"}"), std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find("\"medium\": \"SF5\"}"), std::string::npos) << exported.out;
}

// The Cooke triplet of W. J. Smith, Modern Optical Engineering, 4th ed.,
// ch. 6 (p. 119): SK4 (nd 1.61272) and SF2 (nd 1.64769), radii 37.40,
// -341.48, -42.65, 36.40, 204.52, -37.05 mm, thicknesses 5.90, 2.50, 5.90 mm,
// air spaces 12.93 and 2.00 + 9.85 mm (the stop between them is a plane in
// air, no surface of a lens), EFL 101.181 mm, BFL 77.405 mm; the indices
// are relative to air, the air's index 1. Typed as CSV.
TEST_F(PrescriptionCommandTest, ATextbookCookeTripletTypedAsCsvHasItsPublishedFocalLength) {
  const std::string lens = Imported("surface,radius (mm),distance (mm),medium,index at 587.6 nm\n"
                                    "input,,,,1\n"
                                    "1,37.40,5.90,,1.61272\n"
                                    "2,-341.48,12.93,,1\n"
                                    "3,-42.65,2.50,,1.64769\n"
                                    "4,36.40,11.85,,1\n"
                                    "5,204.52,5.90,,1.61272\n"
                                    "6,-37.05,,,1\n",
                                    "triplet.csv");
  const json w = InfoOf(lens);
  EXPECT_NEAR(w.at("efl").get<double>(), 0.101181, 0.0000015);
  EXPECT_NEAR(w.at("bfd").get<double>(), 0.077405, 0.0000015);
  EXPECT_NEAR(w.at("total_track").get<double>(), 0.03908, 1e-12);
}

TEST_F(PrescriptionCommandTest, ImportNeverWritesOverItsInputNorLeavesHalfADesign) {
  const std::string table = dir / "t.json";
  const std::string good = R"({"wavelengths_nm": [550], "surfaces": [
      {"radius": 0.1, "thickness": 0.01, "medium": 1.5}, {"radius": "flat", "medium": "air"}]})";
  WriteFile(table, good);
  const auto same = RunCommand({"import", table, "-o", table});
  EXPECT_EQ(same.status, 2);
  EXPECT_NE(same.err.find("-o"), std::string::npos) << same.err;
  EXPECT_EQ(ReadFile(table), good);

  // A table refused leaves the design written before as it was, and
  // nothing beside it.
  ASSERT_EQ(RunCommand({"import", table, "-o", design}).status, 0);
  const std::string before = ReadFile(design);
  WriteFile(table, R"({"wavelengths_nm": [550], "surfaces": [{"radius": "flatt"}]})");
  const auto refused = RunCommand({"import", table, "-o", design});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "vitraro: " + table + ": surface 1, key \"radius\": the text \"flatt\" is neither a number nor \"flat\"\n")
      << refused.err;
  EXPECT_EQ(ReadFile(design), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);

  const auto usage = RunCommand({"import", table});
  EXPECT_EQ(usage.status, 2);
  const auto missing = RunCommand({"import", dir / "none.json", "-o", design});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.json"), std::string::npos) << missing.err;
}

TEST_F(PrescriptionCommandTest, ExportShowsFlatGlassesAndPresetsByName) {
  Design d;
  testing::FillLens(d, 1, 1);
  d.CurvatureSamples(2, 0) = kFlatRadius;
  d.RefractiveIndex(0, 1) = kAirIndex;
  WriteDesignFile(design, d);
  const auto o = RunCommand({"export", design, "--units", "mm"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "{\n"
                   "  \"units\": \"mm\",\n"
                   "  \"wavelengths_nm\": [500],\n"
                   "  \"input\": \"air\",\n"
                   "  \"surfaces\": [\n"
                   "    {\"radius\": 110, \"thickness\": 10, \"medium\": 1.51},\n"
                   "    {\"radius\": \"flat\", \"medium\": \"air\"}\n"
                   "  ]\n"
                   "}\n");
  // solve shows the flat surface it starts from as flat too.
  const auto solved = RunCommand({"solve", design, "--vary", "surface:2", "--target", "efl=.09", "-o", dir / "s.txt"});
  ASSERT_EQ(solved.status, 0) << solved.err;
  EXPECT_NE(solved.out.find("surface 2 (element 1) = -"), std::string::npos) << solved.out;
  EXPECT_NE(solved.out.find(" (was flat)\n"), std::string::npos) << solved.out;
  EXPECT_EQ(RunCommand({"export", design, "--units", "feet"}).status, 2);
  EXPECT_EQ(RunCommand({"export", design, "--format", "xml"}).status, 2);
}

} // namespace
} // namespace vitraro

namespace vitraro {
namespace {

// info starts with the prescription: the design's name, then surface by
// surface the radius (flat for a plane), the distance after it and the medium
// after it, named where a name gives its indices, with its index at each
// wavelength; every line within 80 columns, for the largest design too.
TEST(InfoPrescription, ListsTheSurfacesFirstInEightyColumns) {
  testing::ScratchDirectory dir;
  const std::string table = dir / "t.json";
  testing::WriteFile(table, R"({"units": "mm", "wavelengths_nm": ["RED", 589.3, 486.1], "surfaces": [
      {"radius": 62.75, "thickness": 4, "medium": "N-LASF44"},
      {"radius": "flat", "spacing": {"range": [-1.5e-3, 2]}, "medium": "water"},
      {"radius": -45.71, "thickness": 0, "medium": [1.6, 1.61, 1.62]},
      {"radius": -128.23, "medium": "air"}]})");
  ASSERT_EQ(RunCommand({"import", table, "-o", dir / "lens.txt"}).status, 0);
  const auto o = RunCommand({"info", dir / "lens.txt"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.out.starts_with("Design " + dir / "lens.txt" +
                                ": 2 elements, 3 wavelengths\n"
                                "\n"
                                "Prescription, radii and distances in m:\n"
                                "  Surface Radius      Distance    Medium       656.3 nm  589.3 nm  486.1 nm\n"
                                "  input                           air          1.0003    1.0003    1.0003\n"
                                "  1       0.06275     0.004       N-LASF44     1."))
      << o.out;
  EXPECT_NE(o.out.find("\n"
                       "  2       flat        -1.5e-06*   water        1.333333  1.333333  1.333333\n"
                       "  3       -0.04571    0           -            1.6       1.61      1.62\n"
                       "  4       -0.12823                air          1.0003    1.0003    1.0003\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("  * varied: shown at sample 0, the low end of its range.\n"), std::string::npos) << o.out;

  Design d;
  testing::FillLens(d, 40, 3);
  WriteDesignFile(dir / "large.txt", d);
  const auto large = RunCommand({"info", dir / "large.txt"});
  ASSERT_EQ(large.status, 0) << large.err;
  EXPECT_NE(large.out.find("\n  80      -0.3                    air          1.0003    1.0003    1.0003\n"),
            std::string::npos)
      << large.out;
  const std::string listing = large.out.substr(0, large.out.find("\n\n", large.out.find("Prescription")));
  std::size_t at = 0;
  for (std::size_t end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(end - at, 80u) << listing.substr(at, end - at);

  // Wavelengths of eight characters (the d, F and C lines to a tenth of a
  // picometre) stand under a header that names their unit once.
  testing::WriteFile(table, R"({"wavelengths_nm": [587.5618, 486.1327, 656.2725], "surfaces": [
      {"radius": 0.1, "thickness": 0.004, "medium": 1.5}, {"radius": -0.1, "medium": "air"}]})");
  ASSERT_EQ(RunCommand({"import", table, "-o", dir / "lines.txt"}).status, 0);
  const auto lines = RunCommand({"info", dir / "lines.txt"});
  EXPECT_NE(lines.out.find("Prescription, radii and distances in m:\n"
                           "  Surface Radius      Distance    Medium       index at the wavelength (nm)\n"
                           "                                               587.5618  486.1327  656.2725\n"
                           "  input                           air          1.0003    1.0003    1.0003\n"),
            std::string::npos)
      << lines.out;
}

// A catalogue's indices are relative to air: import says so when a table puts
// the index menu's air (1.0003) around a catalogue glass, by name or as the
// input left out, and not for the medium 1 or the dialogue's own glasses.
TEST_F(PrescriptionCommandTest, ImportNotesTheIndexMenusAirAroundACatalogueGlass) {
  const std::string header = "surface,radius (mm),distance (mm),medium,index at 587.6 nm\n";
  const struct {
    const char* rows;
    bool noted;
  } cases[] = {{"input,,,air,\n1,50,5,N-BK7,\n2,-50,,air,\n", true},
               {"1,50,5,N-BK7,\n2,-50,,,1\n", true},
               {"input,,,vacuum,\n1,50,5,N-BK7,\n2,-50,,,1\n", false},
               {"input,,,air,\n1,50,5,BK7,\n2,-50,,air,\n", false},
               {"input,,,air,\n1,50,5,,1.5\n2,-50,,air,\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    WriteFile(dir / "lens.csv", header + c.rows);
    const auto o = RunCommand({"import", dir / "lens.csv", "-o", design});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.find("note: \"air\" is the index menu's 1.0003") != std::string::npos, c.noted) << o.out;
    if (c.noted) {
      EXPECT_NE(o.out.find("N-BK7, as of every catalogue glass"), std::string::npos) << o.out;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = o.out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 80u) << o.out;
  }
}

// A design file given to import is said to be one, not refused as a table
// whose first column is wrong.
TEST_F(PrescriptionCommandTest, ImportOfADesignFileSaysItIsOne) {
  Design d;
  testing::FillLens(d, 2, 1);
  WriteDesignFile(design, d);
  const auto o = RunCommand({"import", design, "-o", dir / "again.txt"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vitraro: " + design + " is a design file already, which needs no import ('vitraro export " +
                       design + "' writes its table)\n");
  EXPECT_FALSE(testing::Exists(dir / "again.txt"));
}

} // namespace
} // namespace vitraro
