#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "commands/command_support.h"
#include "commands/listing.h"
#include "files/design_file.h"
#include "support/lenses.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::ReadFile;
using testing::RunCommand;
using testing::WriteFile;

// W. J. Smith's Cooke triplet as a design file, and as the JSON
// prescription in mm its export writes with Smith's stop (2 mm behind
// surface 4), entrance pupil (29.2 mm) and field (slope 0.21) added.
class LensSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteDesignFile(design, testing::CookeTriplet());
    const auto exported = RunCommand({"export", design, "--units", "mm"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    json table = json::parse(exported.out);
    table["stop"] = {{"surface", 4}, {"offset", 2}};
    table["aperture"] = {{"epd", 29.2}};
    table["fields"] = {{"angles_deg", {0, fieldDegrees / 2, fieldDegrees}}};
    WriteFile(prescription, table.dump(2));
  }

  json Info(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"info"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--json");
    const auto o = RunCommand(all);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.status == 0 ? json::parse(o.out) : json();
  }

  testing::ScratchDirectory dir;
  std::string design = dir / "triplet.txt", prescription = dir / "triplet.json";
  const double fieldDegrees = std::atan(0.21) * 180 / 3.14159265358979323846;
  const std::string fieldOption = json(fieldDegrees).dump();
};

// The prescription alone gives what the design file gives with the options,
// each number the same, and the image height of the field's closed form, f
// tan(field) = 0.21 f at infinity.
TEST_F(LensSettingsTest, APrescriptionsSettingsGiveWhatTheOptionsGive) {
  const json fromFile = Info({prescription});
  const json fromOptions = Info({design, "--stop", "4+2mm", "--epd", "29.2mm", "--field-angle", fieldOption});
  ASSERT_TRUE(fromFile.is_object() && fromOptions.is_object());
  EXPECT_EQ(fromFile["wavelengths"], fromOptions["wavelengths"]);
  EXPECT_EQ(fromFile["form"], "JSON prescription");
  EXPECT_EQ(fromFile["setup"], json({{"stop", "file"}, {"aperture", "file"}, {"field", "file"}, {"object_distance", nullptr}}));
  EXPECT_EQ(fromOptions["setup"]["aperture"], "command line");
  for (const json& w : fromFile["wavelengths"]) {
    const double efl = w["efl"].get<double>();
    EXPECT_NEAR(std::fabs(w["image_height"].get<double>()), 0.21 * efl, 0.21 * efl * 1e-12);
    EXPECT_NEAR(w["entrance_pupil"]["diameter"].get<double>(), 0.0292, 1e-15);
  }
  // The listing says where each came from, in the file's unit.
  const auto text = RunCommand({"info", prescription});
  EXPECT_NE(text.out.find("\nStop: surface 4 + 2 mm (from the file)\nAperture: entrance pupil diameter 29.2 mm "
                          "(from the file)\n"),
            std::string::npos)
      << text.out;
}

// An option overrides the file's item alone; the others stay the file's.
TEST_F(LensSettingsTest, AnOptionOverridesItsItemAlone) {
  const json overridden = Info({prescription, "--fno", "4"});
  const json expected = Info({design, "--stop", "4+2mm", "--fno", "4", "--field-angle", fieldOption});
  EXPECT_EQ(overridden["wavelengths"], expected["wavelengths"]);
  EXPECT_EQ(overridden["setup"]["aperture"], "command line");
  EXPECT_EQ(overridden["setup"]["stop"], "file");
  const auto text = RunCommand({"info", prescription, "--fno", "4"});
  EXPECT_NE(text.out.find("\nAperture: --fno 4 (command line)\n"), std::string::npos) << text.out;
}

// A file's numerical aperture or object heights with its object at infinity
// are the file's to refuse (exit 1), not a usage error of an option not
// typed; an object distance given makes them good.
TEST_F(LensSettingsTest, AFilesSettingThatNeedsAFiniteObjectIsRefusedAsTheFiles) {
  json table = json::parse(ReadFile(prescription));
  const struct {
    const char* key;
    json value;
    std::string message;
  } cases[] = {
      {"aperture", {{"na", 0.1}},
       "the lens's numerical aperture 0.1 needs an object at a finite distance: give --object-distance, or another "
       "aperture"},
      {"fields", {{"heights", {0, 5}}},
       "the lens's field of object heights needs an object at a finite distance: give --object-distance, or "
       "--field-angle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    json changed = table;
    changed[c.key] = c.value;
    WriteFile(dir / "finite.json", changed.dump());
    const auto o = RunCommand({"info", dir / "finite.json"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vitraro: " + c.message + "\n");
    EXPECT_EQ(RunCommand({"info", dir / "finite.json", "--object-distance", "-500"}).status, 0);
  }
}

// A refusal quotes the lens's length in the unit the offset was typed in
// (the report's for a bare one), and a setting of the file is refused as
// the file's, with the lens failing (exit 1), never as an option not typed.
TEST_F(LensSettingsTest, ARefusalQuotesLengthsInTheUnitTypedAndNamesTheFilesSetting) {
  const std::string spacing = "lies beyond the next vertex: the spacing after element 2 is ";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } typed[] = {
      {{design, "--stop", "4+20mm", "--epd", "5mm"}, 2, "--stop: \"4+20mm\" " + spacing + "11.85 mm"},
      {{design, "--stop", "4+.02", "--epd", "5mm"}, 2, "--stop: \"4+.02\" " + spacing + "0.01185 m"},
      {{prescription, "--stop", "4+2m"}, 2, "--stop: \"4+2m\" " + spacing + "0.01185 m"},
      {{prescription, "--stop", "4+2cm"}, 2, "--stop: \"4+2cm\" " + spacing + "1.185 cm"},
      {{prescription, "--epd", "1e303"}, 2,
       "--epd: \"1e303\" is too large: a length beyond 1.797693134862316e+302 mm is more than the lens's arithmetic can "
       "hold (it must stay a DOUBLE in nm)"},
      {{prescription, "--fno", "0.49"}, 2,
       "--fno: \"0.49\" is below 0.5 / n = 0.5, the least f-number in the image's medium of index 1 at wavelength 1"},
  };
  for (const auto& c : typed) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
    std::vector<std::string> all = {"info"};
    all.insert(all.end(), c.arguments.begin(), c.arguments.end());
    const auto o = RunCommand(all);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, "vitraro: " + c.message + "\n");
  }
  const json table = json::parse(ReadFile(prescription));
  const struct {
    const char* key;
    json value;
    std::string message;
  } file[] = {
      {"stop", {{"surface", 4}, {"offset", 50}}, "the file's stop, 4+50mm, " + spacing + "11.85 mm"},
      {"stop", {{"surface", 4}, {"offset", -3}},
       "the file's stop, 4-3mm, lies in front of the vertex before: the thickness of element 2 is 2.5 mm"},
      {"aperture", {{"fno", 0.3}},
       "the file's f-number: \"0.3\" is below 0.5 / n = 0.5, the least f-number in the image's medium of index 1 "
       "at wavelength 1"},
  };
  for (const auto& c : file) {
    SCOPED_TRACE(c.value.dump());
    json changed = table;
    changed[c.key] = c.value;
    WriteFile(dir / "refused.json", changed.dump());
    const auto o = RunCommand({"info", dir / "refused.json"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vitraro: " + c.message + "\n");
  }
  json finite = table;
  finite["aperture"] = {{"na", 1}};
  finite["object_distance"] = -300;
  WriteFile(dir / "na.json", finite.dump());
  const auto na = RunCommand({"info", dir / "na.json"});
  EXPECT_EQ(na.status, 1);
  EXPECT_EQ(na.err, "vitraro: the file's numerical aperture: \"1\" is not below the index of the object's medium, 1 "
                    "at wavelength 1\n");
}

// A lens in mm reports in mm, and a bare length on its command line is in
// mm; a design file's in metres unless --units says otherwise; a refusal
// quotes a length as typed and the lens's own lengths in the report's unit.
TEST_F(LensSettingsTest, ABareLengthIsInTheUnitOfTheReport) {
  const struct {
    std::vector<std::string> bare, withUnit;
  } cases[] = {
      {{prescription, "--epd", "25"}, {prescription, "--epd", "25mm"}},
      {{design, "--units", "mm", "--epd", "25", "--stop", "4+2"}, {design, "--epd", "25mm", "--stop", "4+2mm"}},
      {{design, "--epd", ".025"}, {design, "--epd", "25mm"}},
      {{prescription, "--units", "cm", "--epd", "2.5"}, {prescription, "--epd", "25mm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bare[1] + " " + c.bare[2]);
    EXPECT_EQ(Info(c.bare)["wavelengths"], Info(c.withUnit)["wavelengths"]);
  }
  EXPECT_EQ(Info({prescription, "--ray", "0,1"})["wavelengths"][0]["ray"],
            Info({design, "--ray", "0,1mm"})["wavelengths"][0]["ray"]);
  EXPECT_NE(RunCommand({"info", prescription}).out.find("\nDistances in mm, "), std::string::npos);
  const auto refused = RunCommand({"info", prescription, "--stop", "1+20"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--stop: \"1+20\" lies beyond the next vertex: the thickness of element 1 is 5.9 mm"),
            std::string::npos)
      << refused.err;
  // A range quoted with the unit its bare ends were read in.
  const auto range = RunCommand({"solve", prescription, "--vary", "thickness:1=10..20", "--target", "efl=40", "-o",
                                 dir / "never.json"});
  EXPECT_EQ(range.status, 1);
  EXPECT_NE(range.err.find(" of its range 10mm..20mm"), std::string::npos) << range.err;
  const auto aberrations = RunCommand({"aberrations", prescription});
  ASSERT_EQ(aberrations.status, 0) << aberrations.err;
  EXPECT_NE(aberrations.out.find("\nStop 2 mm behind surface 4, diameter "), std::string::npos) << aberrations.out;
  EXPECT_NE(aberrations.out.find("\nSums, mm "), std::string::npos) << aberrations.out;
  const auto metres = RunCommand({"aberrations", prescription, "--units", "m"});
  EXPECT_NE(metres.out.find("\nSums, m "), std::string::npos) << metres.out;
}

// The help of each command that reads a lens says a bare length is in the
// lens's unit, as it is read, not in metres.
TEST(LensUnitHelp, TheHelpSaysABareLengthIsInTheLenssUnit) {
  const struct {
    const char* command;
    std::vector<std::string> says;
  } cases[] = {
      {"solve", {"lengths, in the lens's unit or with a unit as 1mm..20mm", "V in the lens's unit (metres for a design "
                 "file) or with a unit as efl=100mm", "a third-order sum, in the lens's unit: sa=V"}},
      {"info", {"height in the lens's unit (metres for a design file) or with a unit"}},
      {"draw", {"height in the lens's unit or with a unit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string help = RunCommand({"help", c.command}).out;
    // The help's lines joined, as it wraps them.
    std::string joined;
    for (std::size_t i = 0; i < help.size(); ++i) {
      if (help[i] != '\n') {
        joined += help[i];
        continue;
      }
      while (i + 1 < help.size() && help[i + 1] == ' ') ++i;
      joined += ' ';
    }
    for (const std::string& words : c.says) EXPECT_NE(joined.find(words), std::string::npos) << words << "\n" << help;
    EXPECT_EQ(joined.find("in metres or with a unit"), std::string::npos) << help;
  }
}

// With the pupil an f-number at the primary sets, a wavelength whose focal
// length is shorter has a smaller f-number, F (n_1 - 1) / (n_w - 1) for one
// curved face of glass n_w before an image medium of index 1.5; below 0.5 /
// 1.5 the compact table says so.
TEST(OtherWavelengths, AnFNumberBelowTheBoundThereIsSaid) {
  testing::ScratchDirectory dir;
  WriteFile(dir / "f.json", R"({"units": "mm", "wavelengths_nm": [587.6, 486.1, 656.3], "input": 1, "surfaces":
    [{"radius": 50, "thickness": 5, "medium": [1.6, 1.61, 1.59]}, {"radius": "flat", "medium": 1.5}]})");
  const struct {
    double fNumber;
    bool below;
  } cases[] = {{0.338, true}, {0.34, false}, {4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fNumber);
    const auto o = RunCommand({"info", dir / "f.json", "--fno", json(c.fNumber).dump()});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(c.fNumber * 0.6 / 0.61 < 0.5 / 1.5, c.below);
    // The compact table's row, the last of the f-numbers.
    const std::size_t row = o.out.rfind("\n  F-number ");
    ASSERT_NE(row, std::string::npos) << o.out;
    const std::size_t next = o.out.find('\n', row + 1);
    const std::string said = "\n    (below 0.5 / n at wavelength 2: its paraxial image-side slope passes 1)\n";
    EXPECT_EQ(o.out.compare(next, said.size(), said) == 0, c.below)
        << o.out;
  }
}

// solve writes the form it was given: the JSON prescription with its
// settings, unit and names kept and the solved radius in place; its EFL the
// goal; a design file when asked.
TEST_F(LensSettingsTest, SolveWritesBackTheFormItWasGiven) {
  const std::string solved = dir / "solved";
  const auto o = RunCommand({"solve", prescription, "--vary", "surface:6", "--target", "efl=90", "-o", solved});
  ASSERT_EQ(o.status, 0) << o.err;
  const json before = json::parse(ReadFile(prescription)), after = json::parse(ReadFile(solved));
  for (const char* key : {"units", "stop", "aperture", "fields", "wavelengths_nm", "input"})
    EXPECT_EQ(after[key], before[key]) << key;
  ASSERT_EQ(after["surfaces"].size(), before["surfaces"].size());
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(after["surfaces"][k], before["surfaces"][k]) << k;
  EXPECT_NE(after["surfaces"][5]["radius"], before["surfaces"][5]["radius"]);
  const json info = Info({solved});
  EXPECT_NEAR(info["wavelengths"][0]["efl"].get<double>(), 0.09, 0.09 * 1e-9);
  EXPECT_EQ(info["setup"]["stop"], "file");

  ASSERT_EQ(RunCommand({"solve", prescription, "--vary", "surface:6", "--target", "efl=90", "-o", dir / "d.txt",
                        "--format", "design"})
                .status,
            0);
  EXPECT_EQ(Info({dir / "d.txt"})["form"], "design file");
  ASSERT_EQ(RunCommand({"solve", design, "--vary", "surface:6", "--target", "efl=90mm", "-o", dir / "t.csv"}).status, 0);
  EXPECT_EQ(Info({dir / "t.csv"})["form"], "CSV prescription");

  // A lens file in, a lens file out, with its settings.
  ASSERT_EQ(RunCommand({"export", prescription, "-o", dir / "triplet.zmx"}).status, 0);
  ASSERT_EQ(RunCommand({"solve", dir / "triplet.zmx", "--vary", "surface:6", "--target", "efl=90", "-o",
                        dir / "solved.lens"})
                .status,
            0);
  const json lensFile = Info({dir / "solved.lens"});
  EXPECT_EQ(lensFile["form"], "lens file");
  EXPECT_EQ(lensFile["setup"], info["setup"]);
  EXPECT_NEAR(lensFile["wavelengths"][0]["efl"].get<double>(), 0.09, 0.09 * 1e-9);
  EXPECT_NEAR(lensFile["wavelengths"][0]["entrance_pupil"]["diameter"].get<double>(), 0.0292, 1e-15);
}

// solve --wavelength N meets its goals at N and writes N as the primary, as
// export --wavelength N does, in each form that holds one.
TEST_F(LensSettingsTest, SolveWritesThePrimaryItWasAskedFor) {
  const std::string json2 = dir / "s2.json", zmx2 = dir / "s2.zmx";
  ASSERT_EQ(RunCommand({"solve", prescription, "--vary", "surface:6", "--target", "efl=90", "--wavelength", "2", "-o",
                        json2})
                .status,
            0);
  EXPECT_EQ(json::parse(ReadFile(json2))["primary"], 2);
  const json info = Info({json2});
  EXPECT_NEAR(info["wavelengths"][1]["efl"].get<double>(), 0.09, 0.09 * 1e-9);
  ASSERT_EQ(RunCommand({"solve", prescription, "--vary", "surface:6", "--target", "efl=90", "--wavelength", "2", "-o",
                        zmx2})
                .status,
            0);
  EXPECT_NE(ReadFile(zmx2).find("\nPWAV 2\r\n"), std::string::npos);
}

// A JSON prescription's "comment" (its source, here with quotes, a
// backslash and a non-ASCII letter) is written back by solve -o and export.
TEST_F(LensSettingsTest, AJsonCommentIsWrittenBack) {
  json table = json::parse(ReadFile(prescription));
  const std::string comment = "Smith's \"Cooke\" triplet, p. 119 \\ f\u00e9 1";
  table["comment"] = comment;
  WriteFile(dir / "commented.json", table.dump());
  ASSERT_EQ(RunCommand({"solve", dir / "commented.json", "--vary", "surface:6", "--target", "efl=90", "-o",
                        dir / "solved.json"})
                .status,
            0);
  EXPECT_EQ(json::parse(ReadFile(dir / "solved.json"))["comment"], comment);
  ASSERT_EQ(RunCommand({"export", dir / "commented.json", "-o", dir / "again.json"}).status, 0);
  EXPECT_EQ(json::parse(ReadFile(dir / "again.json"))["comment"], comment);
}

// export writes the form asked of any form, its settings kept: the CSV and
// the lens file of the prescription give its listing with no option.
TEST_F(LensSettingsTest, ExportKeepsTheSettingsInEveryForm) {
  const json fromJson = Info({prescription});
  ASSERT_EQ(RunCommand({"export", prescription, "--format", "csv", "-o", dir / "triplet.csv"}).status, 0);
  const json fromCsv = Info({dir / "triplet.csv"});
  EXPECT_EQ(fromCsv["wavelengths"], fromJson["wavelengths"]);
  EXPECT_EQ(fromCsv["setup"], fromJson["setup"]);
  ASSERT_EQ(RunCommand({"export", dir / "triplet.csv", "-o", dir / "again.json"}).status, 0);
  EXPECT_EQ(json::parse(ReadFile(dir / "again.json")), json::parse(ReadFile(prescription)));
}

// import of a prescription with settings writes the design file and says
// that the settings stay in the prescription, as the options that give them.
TEST_F(LensSettingsTest, ImportSaysWhereTheSettingsStay) {
  const auto o = RunCommand({"import", prescription, "-o", dir / "imported.txt"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("note: the stop, aperture, fields and primary wavelength stay in"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("for info and draw (what the design file cannot hold):\n  --stop 4+2mm --epd 29.2mm "
                       "--field-angle " +
                       fieldOption + "\n"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(ReadFile(dir / "imported.txt"), ReadFile(design));
}

// A table without "units" whose lens is tens of metres long (millimetres
// read as metres) is warned of and taken as it stands.
TEST_F(LensSettingsTest, AUnitlessTableOfALongLensIsWarnedOf) {
  json table = json::parse(ReadFile(prescription));
  table.erase("units");
  table.erase("stop");
  table.erase("aperture");
  table.erase("fields");
  WriteFile(dir / "metres.json", table.dump());
  const auto o = RunCommand({"info", dir / "metres.json", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  // Smith's EFL at d, 101.18 mm, read as metres.
  const std::string warning = "vitraro: warning: " + dir / "metres.json" +
                              " states no \"units\", so its lengths are metres, and its effective focal length "
                              "at 587.5618 nm is 101.1812972 m; did you mean \"units\": \"mm\"?";
  EXPECT_EQ(o.err, Wrapped(warning, kListingColumns, 2) + "\n"); // wrapped as every message
  const double efl = Info({prescription})["wavelengths"][0]["efl"].get<double>();
  EXPECT_NEAR(json::parse(o.out)["wavelengths"][0]["efl"].get<double>(), 1000 * efl, 1000 * efl * 1e-12);
  EXPECT_EQ(RunCommand({"info", prescription}).err, "");
  // A CSV states its unit in its headers, and is told so.
  ASSERT_EQ(RunCommand({"export", dir / "metres.json", "--format", "csv", "-o", dir / "metres.csv"}).status, 0);
  std::string rows = ReadFile(dir / "metres.csv");
  for (std::size_t at; (at = rows.find(" (m)")) < rows.find('\n');) rows.erase(at, 4);
  WriteFile(dir / "metres.csv", rows);
  const auto csv = RunCommand({"info", dir / "metres.csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, Wrapped("vitraro: warning: " + dir / "metres.csv" +
                                 " states no unit in its headers, so its lengths are metres, and its effective focal "
                                 "length at 587.5618 nm is 101.1812972 m; did you mean headers \"radius (mm)\" and "
                                 "\"distance (mm)\"?",
                             kListingColumns, 2) +
                         "\n");
}

} // namespace
} // namespace vitraro
