/*
 * Checks that a lens survives the trip from a design to a prescription, to JSON or CSV text and
 * back to a design, by comparing the design files the two designs produce. Helpers build varied
 * lenses and turn a design into its file text, which serves as the measure of equality. Further
 * tests pin how numbers are shifted between units, how loosely written tables are understood,
 * which encodings are accepted, and the exact message of each refusal. The tests share no data
 * beyond the cached list of length units.
 */
#include "prescription/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "dialogue/geometry.h"
#include "files/design_file.h"
#include "glasses/dialogue_glasses.h"
#include "glasses/preset_wavelengths.h"
#include "model/flat.h"
#include "optics/optics_support.h"
#include "prescription/media.h"
#include "prescription/table_parts.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;

// Looks the unit up by its word in a copy of the list made on the first call. The copy is static,
// so the returned reference stays valid after the call. An unknown word throws, so a misspelt unit
// in a test fails at once instead of falling back to metres.
const LengthUnit& Unit(const char* word) {
  static std::vector<LengthUnit> units(LengthUnits().begin(), LengthUnits().end());
  for (const LengthUnit& u : units)
    if (std::string(u.word) == word) return u;
  throw std::logic_error(word);
}

// Comparing this text compares whatever the design file holds in one step, with no field-by-field
// list to maintain here. What the file does not hold goes unnoticed by these tests.
std::string DesignFileOf(const Design& d) {
  ScratchDirectory dir;
  WriteDesignFile(dir / "design.txt", d);
  return ReadFile(dir / "design.txt");
}

// The design as a design file holds it: saved and loaded.
Design Saved(const Design& d) {
  ScratchDirectory dir;
  WriteDesignFile(dir / "design.txt", d);
  // The loaded design starts out fresh instead of as a copy of d, so a value the loader did not
  // set could not pass by being left over from the original.
  Design loaded;
  LoadDesignFileStrictly(dir / "design.txt", loaded);
  return loaded;
}

// A lens of FillLens varied under the option over ranges the dialogue
// spreads, one surface flat, one spacing 0, glasses and media of the
// dialogue's menus where the wavelengths allow them, the wavelengths the
// presets.
Design VariedLens(int elements, int wavelengths, int option, bool presets) {
  Design d;
  testing::FillLens(d, static_cast<Single>(elements), static_cast<Single>(wavelengths));
  d.VariedCount = static_cast<Single>(option);
  if (presets)
    for (int w = 1; w <= wavelengths; ++w) d.Wavelength(w) = PresetWavelength(w);
  // One varied quantity gets 101 samples, two or three get 11 each. The tests of handwritten
  // tables below expect the same counts from the reader.
  const Integer n = option == 1 ? 101 : 11;
  // The passes vary, in order, curvature 1, distance 1 and curvature 2. Option 2 therefore takes
  // the first two, option 3 all three, and option 0 leaves the lens fixed.
  for (int k = 0; k < (option == 0 ? 0 : option == 1 ? 1 : option); ++k) {
    const bool surface = k != 1;
    const long slot = k == 2 ? 2 : 1;
    (surface ? d.CurvatureSampleCount : d.DistanceSampleCount)(slot) = n;
    Table<Double, 2>& samples = surface ? d.CurvatureSamples : d.DistanceSamples;
    // FillRange receives just the table and the slot, so the sample count and both end values have
    // to be in place before it runs. The end index n - 1 depends on the count set above.
    samples(slot, 0) = surface ? 0.05 : 0.001;
    samples(slot, n - 1) = surface ? 0.2 : 0.0123;
    FillRange(d, surface ? SampleTables::Curvature : SampleTables::Distance, static_cast<Single>(slot));
  }
  // The last surface turns flat unless it is varied. With one element and option 3 it is surface
  // 2, which holds 11 samples and keeps its range.
  if (d.CurvatureSampleCount(2 * elements) == 1) d.CurvatureSamples(2 * elements, 0) = kFlatRadius;
  // Distance 2 is the gap between the first two elements. A single element has two surfaces and so
  // just distance 1, hence the guard.
  if (elements > 1) d.DistanceSamples(2, 0) = 0;
  // Element 1 of the dialogue's SF 11, the first space water.
  for (int w = 1; w <= wavelengths; ++w) {
    // The glass index is computed at the lens's own wavelength, so the presets must already have
    // replaced the wavelengths above. Index 1 is the medium behind surface 1, index 2 the one
    // behind surface 2.
    d.RefractiveIndex(1, w) = GlassIndex(CatalogueGlass(2), d.Wavelength(w));
    // The float literal is deliberate in effect: widened to Double it is not the decimal
    // 1.3333334, and the CSV test below compares water's index with this same value exactly.
    d.RefractiveIndex(2, w) = 1.3333334f;
  }
  return Saved(d);
}

TEST(NumberText, ReadsBackAsTheSameDoubleInEveryUnit) {
  // The fixed seed lets a failure repeat on the same build.
  std::mt19937_64 random(7);
  std::vector<Double> values = {0.05, -0.0125, 1.0003000497817993, 5.5e-7, 1e-300, 123456789012345678.0, 0.1 + 0.2};
  for (int k = 0; k < 2000; ++k) {
    // A fraction of either sign is scaled by a power of two, so the values spread over many
    // magnitudes, up to about 1.15e18 (2 to the 60th).
    const Double x = std::ldexp(std::uniform_real_distribution<Double>(-1, 1)(random),
                                std::uniform_int_distribution<int>(-60, 60)(random));
    values.push_back(x);
  }
  for (Double x : values)
    for (int power : {0, -2, -3, -6, -9}) {
      std::string why;
      // Writing shifts the decimal point one way and reading shifts it back: for mm, power is -3,
      // so 0.05 m is written with +3 as 50 and read with -3. The comparison below is exact, which
      // multiplying and dividing by 1000 in floating point would not guarantee, since each step
      // may round.
      const std::string text = NumberText(x, -power);
      const std::optional<Double> back = ReadNumber(text, power, why);
      // Stops the test here on a refusal, because the next line dereferences the optional.
      ASSERT_TRUE(back) << text << ": " << why;
      EXPECT_EQ(*back, x) << text << " at 10^" << power;
    }
  EXPECT_EQ(NumberText(0.05, 3), "50");
  EXPECT_EQ(NumberText(-0.0125, 3), "-12.5");
  EXPECT_EQ(NumberText(5.5e-7, 9), "550");
  EXPECT_EQ(NumberText(1.5e30), "1.5e+30");
  // The exponent carries no padding zero, unlike printf's e-09, while a positive exponent keeps
  // its plus sign as in the line above.
  EXPECT_EQ(NumberText(2.5e-9), "2.5e-9");
}

TEST(PrescriptionTable, WrittenAndReadMakesTheSameDesignFileAgain) {
  for (TableFormat format : {TableFormat::Json, TableFormat::Csv})
    for (const char* unit : {"m", "mm", "um"})
      for (int elements : {1, 2, 5, 40})
        for (int option : {0, 1, 2, 3})
          for (int wavelengths : {1, 3}) {
            // Lenses of 1 and 5 elements use the preset wavelengths, those of 2 and 40 keep the
            // ones from FillLens, so both kinds pass through both formats.
            const bool presets = elements % 2 == 1;
            SCOPED_TRACE(std::string(format == TableFormat::Json ? "JSON" : "CSV") + " in " + unit + ", " +
                         std::to_string(elements) + " elements, option " + std::to_string(option) + ", " +
                         std::to_string(wavelengths) + " wavelengths");
            const Design d = VariedLens(elements, wavelengths, option, presets);
            Prescription p = PrescriptionOf(d);
            // Works on the prescription in place and has to come before WriteTable, so that the
            // table is written from named media and the reader must find their indices again from
            // the names.
            NameMedia(p);
            EXPECT_EQ(p.surfaces[0].after.name, "SF 11");
            EXPECT_EQ(p.surfaces[1].after.name, "water");
            const std::string table = WriteTable(p, format, Unit(unit));
            Prescription back;
            // The prescription is declared outside the macro because the assignment inside it has
            // its own scope. The table text is printed on failure, since the trace names just the
            // combination.
            ASSERT_NO_THROW(back = ReadTable(table)) << table;
            EXPECT_EQ(DesignFileOf(DesignOf(back)), DesignFileOf(d)) << table;
          }
}

TEST(PrescriptionTable, AJsonTableAsAPersonWritesIt) {
  // Mixes spellings on purpose: upper and lower case, a glass name without its space, a number, a
  // name or a list as medium, and both inf and Flat for a plane. Lengths follow the stated mm,
  // while wavelengths stay in nm.
  const Prescription p = ReadTable(R"({
    "units": "mm", "wavelengths_nm": [587.56, "blue"],
    "surfaces": [
      {"radius": 50, "thickness": 5, "medium": "bk7", "comment": "crown"},
      {"radius": "inf", "spacing": {"range": [1, 2]}, "medium": 1},
      {"radius": "Flat", "thickness": 0, "medium": [1.6, 1.61]},
      {"radius": -1e2, "medium": "AIR"}
    ]})");
  EXPECT_EQ(p.wavelengths, (std::vector<Double>{587.56e-9, PresetWavelength(3)}));
  // The table gives no input medium, so air is expected in front of the lens, with one index for
  // each of the two wavelengths.
  EXPECT_EQ(p.input.name, "air");
  EXPECT_EQ(p.input.index, (std::vector<Double>{kAirIndex, kAirIndex}));
  // The table names no option. With its one range the reader is expected to arrive at option 1,
  // which is why the spacing below has 101 values from 0.001 to 0.002 m.
  EXPECT_EQ(p.option, 1);
  EXPECT_EQ(p.surfaces[0].radius.values, std::vector<Double>{0.05});
  EXPECT_EQ(p.surfaces[0].after.name, "BK 7");
  EXPECT_EQ(p.surfaces[0].after.index, (std::vector<Double>{GlassIndex(CatalogueGlass(1), 587.56e-9),
                                                            GlassIndex(CatalogueGlass(1), PresetWavelength(3))}));
  EXPECT_EQ(p.surfaces[1].radius.values, std::vector<Double>{kFlatRadius});
  EXPECT_EQ(p.surfaces[1].distance->values, EvenSpread(0.001, 0.002, 101).values);
  // A thickness of 0 is a value, surfaces in contact, and differs from the absent distance checked
  // for the last surface.
  EXPECT_EQ(p.surfaces[2].distance->values, std::vector<Double>{0});
  EXPECT_EQ(p.surfaces[2].after.index, (std::vector<Double>{1.6, 1.61}));
  EXPECT_EQ(p.surfaces[3].radius.values, std::vector<Double>{-0.1});
  EXPECT_FALSE(p.surfaces[3].distance);
}

TEST(PrescriptionTable, ACsvTableAsASpreadsheetWritesIt) {
  // The units come from the header, the blank line is skipped, and 50..60 is a range. The option
  // row stands after the surfaces, so the range of row 1 can be spread into its 11 values only
  // once the later row has been read.
  const Prescription p = ReadTable("Surface, Radius (mm), Distance (mm), Medium, Index at 550 nm\n"
                                   "input,,,vacuum,\n"
                                   "1,50..60,5,,1.5\n"
                                   "\n"
                                   "2,flat,,\"water\",\n"
                                   "option,2\n");
  EXPECT_EQ(p.wavelengths, std::vector<Double>{550e-9});
  EXPECT_EQ(p.input.index, std::vector<Double>{1});
  EXPECT_EQ(p.option, 2);
  EXPECT_EQ(p.surfaces[0].radius.values, EvenSpread(0.05, 0.06, 11).values);
  EXPECT_EQ(p.surfaces[0].after.index, std::vector<Double>{1.5});
  EXPECT_EQ(p.surfaces[1].radius.values, std::vector<Double>{kFlatRadius});
  EXPECT_EQ(p.surfaces[1].after.index, std::vector<Double>{1.3333334f});
}

// A table saved by a spreadsheet or an editor with a byte-order mark, or
// in UTF-16 of either order, reads as the same table.
TEST(PrescriptionTable, ReadsTheSameTableInEveryEncoding) {
  const std::string json = R"({"units": "mm", "wavelengths_nm": [550],
    "surfaces": [{"radius": 50, "thickness": 5, "medium": 1.5}, {"radius": -50, "medium": "air"}]})";
  const std::string csv = "surface,radius (mm),distance (mm),medium,index at 550 nm\r\n"
                          "1,50,5,,1.5\r\n2,-50,,air,\r\n";
  // Widens each character to two bytes, with the zero byte second in little-endian and first in
  // big-endian order: the letter a becomes 61 00 or 00 61. This holds for ASCII text alone, which
  // both tables are.
  const auto utf16 = [](const std::string& text, bool little, bool mark) {
    std::string bytes = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : text) {
      bytes += little ? c : '\0';
      bytes += little ? '\0' : c;
    }
    return bytes;
  };
  for (const std::string& text : {json, csv}) {
    const std::string expected = DesignFileOf(DesignOf(ReadTable(text)));
    // The last two variants carry no mark, so the reader has to tell UTF-16 and its byte order
    // from the content itself.
    for (const std::string& bytes : {"\xEF\xBB\xBF" + text, utf16(text, true, true), utf16(text, false, true),
                                     utf16(text, true, false), utf16(text, false, false)}) {
      Prescription p;
      ASSERT_NO_THROW(p = ReadTable(bytes)) << text;
      EXPECT_EQ(DesignFileOf(DesignOf(p)), expected) << text;
    }
  }
  try {
    // These two bytes are the little-endian unit DC00, a low surrogate with no high one before it.
    // The explicit length 2 is needed because the literal begins with a zero byte and would
    // otherwise give an empty string.
    ReadTable(utf16(csv, true, true) + std::string("\x00\xDC", 2));
    ADD_FAILURE() << "a broken UTF-16 table was read";
  } catch (const UserError& refusal) {
    EXPECT_EQ(refusal.Kind(), UserErrorKind::Table);
    // The offset counts from 0 and includes the mark: 2 bytes for it and 2 for each of the 84
    // characters of the table put the broken unit at byte 170.
    EXPECT_EQ(std::string(refusal.what()), "is UTF-16 with a broken surrogate pair at byte " +
                                               std::to_string(2 + 2 * csv.size()));
  }
}

TEST(PrescriptionTable, ARefusedTableNamesTheKeyOrLine) {
  // The list of surfaces is left open here, and the next string adds a valid first surface with a
  // trailing comma. A case built from both therefore puts its fault in surface 2.
  const std::string head = R"({"wavelengths_nm": [550], "surfaces": [)";
  const std::string one = R"({"radius": 0.1, "thickness": 0.01, "medium": 1.5}, )";
  const struct {
    // Surfaces, lines and columns count from 1 but entries of a JSON list from 0, so the second
    // wavelength is [1]. The parse error at column 26 lies one past the 25 characters given. Some
    // tables hold two faults, such as the unit nm with an empty surface list, and the message then
    // fixes which one is reported first.
    std::string table, message;
  } cases[] = {
      {"", "the table is empty"},
      {"surface,radius\n", "line 1 (the header): the header names the columns surface, radius, distance and medium"},
      {"{\"wavelengths_nm\": [550],", "parse error at line 1, column 26: syntax error while parsing object key - "
                                      "unexpected end of input; expected string literal"},
      {"[1, 2]", "the table is a list, not an object of \"wavelengths_nm\" and \"surfaces\""},
      {R"({"wavelength": [550]})",
       "key \"wavelength\": is not one of \"units\", \"wavelengths_nm\", \"input\", \"option\", "
       "\"primary\", \"stop\", \"aperture\", \"fields\", \"object_distance\", \"surfaces\", \"comment\""},
      {R"({"surfaces": []})", "key \"wavelengths_nm\": missing: give 1 to 3 wavelengths in nm"},
      {R"({"units": "feet", "wavelengths_nm": [550]})", "key \"units\": the text \"feet\" is not m, cm, mm or um"},
      {R"({"wavelengths_nm": [550, "green"]})",
       "key \"wavelengths_nm\"[1]: the text \"green\" is neither a number of nm nor RED, YELLOW or BLUE"},
      {head + one + R"({"radius": "flatt", "medium": 1}]})",
       "surface 2, key \"radius\": the text \"flatt\" is neither a number nor \"flat\""},
      {head + one + R"({"radius": 0, "medium": 1}]})",
       "surface 2, key \"radius\": a radius of 0 is no surface; a plane is \"flat\""},
      {head + R"({"radius": 0.1, "spacing": 0.01, "medium": 1.5}, {"radius": 1, "medium": 1}]})",
       "surface 1 (the front of element 1), key \"spacing\": is not one of \"radius\", \"thickness\", \"medium\", "
       "\"conic\", \"semi_diameter\", \"comment\""},
      {head + one + R"({"radius": 1, "medium": "unobtainium"}]})",
       "surface 2, key \"medium\": unknown glass \"unobtainium\"; the nearest are BAFN6, N-BAF10, N-BAF3"},
      {head + one + R"({"radius": 1, "medium": [1, 2]}]})",
       "surface 2, key \"medium\": 2 indices for 1 wavelengths (one index alone holds at every wavelength)"},
      {head + one + R"({"radius": 1, "radius": 2, "medium": 1}]})", "key \"radius\": given twice"},
      {head + one + R"({"radius": {"range": [1, "flat"]}, "medium": 1}]})",
       "surface 2, key \"radius\", \"range\": a range runs between two numbers, not to a flat surface"},
      {head + one + R"({"radius": 1, "medium": 1}], "option": 0, "x": 1})",
       "key \"x\": is not one of \"units\", \"wavelengths_nm\", \"input\", \"option\", "
       "\"primary\", \"stop\", \"aperture\", \"fields\", \"object_distance\", \"surfaces\", \"comment\""},
      {head + one + R"({"radius": 0.2, "spacing": 0.01, "medium": 1}, {"radius": 1, "medium": 1}]})",
       "3 surfaces: a lens element has two, so the surfaces come in pairs"},
      {head +
           R"({"radius": {"range": [1, 2]}, "thickness": 1, "medium": 1.5}, {"radius": 1, "medium": 1}], "option": 0})",
       "surface 1, key \"radius\": a range needs an option of 1 to 3 to spread it"},
      {"surface,radius,distance,medium,index at 550 nm\n1,0.1,0.01,,1.5\n3,0.2,,air,\n",
       "line 3, surface: \"3\" is neither surface 2, the next in order, nor a row of the table (input, option, "
       "wavelengths, primary, stop, epd, fno, na, stop diameter, field angles, field heights, object distance)"},
      {"surface,radius,distance,medium,index at 550 nm\n1,0.1,0.01,glass,1.5\n",
       "line 2, medium: give the medium's name or its indices, not both"},
      {"surface,radius (mm),distance (m),medium,index at 550 nm\n",
       "line 1, column 3: the radius and the distance are in two different units"},
      {"surface,radius,distance,medium,index at green\n",
       "line 1, column 5: \"index at green\" names no wavelength: \"index at 587.6 nm\" or \"index at YELLOW\""},
      {"surface,radius,distance,medium,index at 550 nm\n1,0.1x,0.01,,1.5\n",
       "line 2, radius: \"0.1x\" is not a number (a radius is a number or flat)"},
      // A column named twice, a cell past the header's columns, a unit too
      // small for a lens: each would be taken silently otherwise.
      {"surface,radius,distance,medium,radius,index at 550 nm\n",
       "line 1, column 5: a second column \"radius\": it is column 2"},
      {"surface,radius,distance,medium,index at 550 nm,index at 550 nm\n",
       "line 1, column 6: a second column of the index at this wavelength: it is column 5"},
      {"surface,radius,distance,medium,index at 550 nm\n1,0.1,0.01,,1.5,7\n2,-0.1,,,1\n",
       "line 2, column 6: \"7\" lies past the header's 5 columns"},
      {"surface,radius (nm),distance (nm),medium,index at 550 nm\n",
       "line 1, column 2: \"nm\" is not a unit of length (m, cm, mm or um)"},
      {R"({"units": "nm", "wavelengths_nm": [550], "surfaces": []})", "key \"units\": the text \"nm\" is not m, cm, mm or um"},
      {"surface,radius,distance,medium,index at 550 nm\n1,5 0,0.01,,1.5\n",
       "line 2, radius: \"5 0\" is not a number (a radius is a number or flat)"},
      {"surface,radius,distance,medium,index at 5 00 nm\n",
       "line 1, column 5: \"index at 5 00 nm\" names no wavelength: \"index at 587.6 nm\" or \"index at YELLOW\""},
      {"surface,radius,distance,medium,index at 550 nm\n1,0.1,0.01,,\n",
       "line 2, index 1: missing: give the medium's name or its index at every wavelength"},
  };
  for (const auto& c : cases) {
    // The try sits inside the loop, so a table that is wrongly accepted is recorded and the
    // remaining cases still run.
    try {
      ReadTable(c.table);
      ADD_FAILURE() << c.table << ": not refused";
    } catch (const UserError& refusal) {
      EXPECT_EQ(refusal.Kind(), UserErrorKind::Table);
      // The whole text is compared, so rewording a message, or adding a glass that changes the
      // nearest names suggested, means updating the cases above.
      EXPECT_EQ(std::string(refusal.what()), c.message) << c.table;
    }
  }
}

} // namespace
} // namespace vitraro
