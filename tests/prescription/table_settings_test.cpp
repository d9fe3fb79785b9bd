// The tables hold the whole lens: the primary wavelength, the stop, the
// aperture, the fields, the object, each surface's conic and semi-diameter,
// and the unit the table states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/flat.h"
#include "prescription/table.h"

namespace vitraro {
namespace {

// Compares the words as text, since u.word is a C string and == on two pointers would compare
// addresses.
const LengthUnit& Unit(const char* word) {
  for (const LengthUnit& u : LengthUnits())
    if (std::string(u.word) == word) return u;
  // A reference has to refer to something, so a word that is not in the list throws, which makes a
  // typing error in a test show at once.
  throw std::logic_error(word);
}

// Every part of two prescriptions, settings and unit included.
void ExpectSame(const Prescription& a, const Prescription& b) {
  // Values are compared with ==, without a tolerance, here and below: a table has to give back the
  // very same numbers.
  EXPECT_EQ(a.wavelengths, b.wavelengths);
  EXPECT_EQ(a.input.index, b.input.index);
  EXPECT_EQ(a.option, b.option);
  // ASSERT leaves this function when the sizes differ, so the loop cannot index past the end of
  // b.surfaces. It does not stop the calling test, which goes on after the call.
  ASSERT_EQ(a.surfaces.size(), b.surfaces.size());
  for (std::size_t s = 0; s < a.surfaces.size(); ++s) {
    // Adds the surface's number, counted from 1 as in the tables, to a failure inside the loop.
    SCOPED_TRACE("surface " + std::to_string(s + 1));
    EXPECT_EQ(a.surfaces[s].radius.values, b.surfaces[s].radius.values);
    EXPECT_EQ(a.surfaces[s].distance.has_value(), b.surfaces[s].distance.has_value());
    // The EXPECT above reports a distance that only one side has but does not stop, so both are
    // checked again before they are read.
    if (a.surfaces[s].distance && b.surfaces[s].distance) {
      EXPECT_EQ(a.surfaces[s].distance->values, b.surfaces[s].distance->values);
    }
    // Only the indices of a medium are compared, not its name; a test that cares for the name has
    // to check it separately.
    EXPECT_EQ(a.surfaces[s].after.index, b.surfaces[s].after.index);
    EXPECT_EQ(a.surfaces[s].conic, b.surfaces[s].conic);
    EXPECT_EQ(a.surfaces[s].semiDiameter, b.surfaces[s].semiDiameter);
  }
  const LensSettings &x = a.settings, &y = b.settings;
  EXPECT_EQ(x.primary, y.primary);
  // The same pattern serves the stop, the aperture, the fields and the unit: ASSERT that both
  // sides have it or both lack it, after which testing one side is enough to read both.
  ASSERT_EQ(x.stop.has_value(), y.stop.has_value());
  if (x.stop) {
    EXPECT_EQ(x.stop->surface, y.stop->surface);
    EXPECT_EQ(x.stop->offset, y.stop->offset);
  }
  ASSERT_EQ(x.aperture.has_value(), y.aperture.has_value());
  if (x.aperture) {
    EXPECT_EQ(x.aperture->kind, y.aperture->kind);
    EXPECT_EQ(x.aperture->value, y.aperture->value);
  }
  ASSERT_EQ(x.fields.has_value(), y.fields.has_value());
  if (x.fields) {
    EXPECT_EQ(x.fields->kind, y.fields->kind);
    EXPECT_EQ(x.fields->values, y.fields->values);
  }
  // Both sides empty counts as equal here, which is the case of an object at infinity on both.
  EXPECT_EQ(x.objectDistance, y.objectDistance);
  ASSERT_EQ(a.unit.has_value(), b.unit.has_value());
  if (a.unit) {
    // Units are told apart by their power alone; their words are not compared.
    EXPECT_EQ(a.unit->power, b.unit->power);
  }
}

// A triplet as its designer keeps it, in mm: the primary the second
// wavelength, the stop 1.5 mm behind surface 3, an entrance pupil of 25 mm,
// three field angles, an object at infinity, a conic and semi-diameters.
const char* kTripletJson = R"({
  "units": "mm", "wavelengths_nm": [486.1, 587.6, 656.3],
  "primary": 2, "stop": {"surface": 3, "offset": 1.5}, "aperture": {"epd": 25},
  "fields": {"angles_deg": [0, 14, 20]}, "object_distance": null,
  "surfaces": [
    {"radius": 21.48, "thickness": 2, "medium": 1.6204, "semi_diameter": 13},
    {"radius": -124.1, "spacing": 5.26, "medium": "air", "conic": -1.25, "semi_diameter": 13},
    {"radius": -19.1, "thickness": 1.25, "medium": 1.6200, "semi_diameter": 11.5},
    {"radius": 22, "spacing": 4.69, "medium": "air"},
    {"radius": 328.9, "thickness": 2.25, "medium": 1.6204},
    {"radius": -16.7, "medium": "air", "semi_diameter": 12}
  ]})";

// The same triplet as a spreadsheet keeps it: the settings as rows, their
// values in the radius column (the stop's offset in the distance column).
const char* kTripletCsv = "Surface,Radius (mm),Distance (mm),Medium,Conic,Semi-diameter (mm),index at 486.1 nm,"
                          "index at 587.6 nm,index at 656.3 nm\n"
                          "1,21.48,2,1.6204,,13,,,\n"
                          "2,-124.1,5.26,air,-1.25,13,,,\n"
                          "3,-19.1,1.25,,,11.5,1.62,1.62,1.62\n"
                          "4,22,4.69,air,,,,,\n"
                          "5,328.9,2.25,1.6204,,,,,\n"
                          "6,-16.7,,air,,12,,,\n"
                          "Primary,2\n"
                          "stop,3,1.5\n"
                          "epd,25\n"
                          "field angles,0; 14;20\n"
                          "object distance,infinity\n";

// One set of expectations runs over both forms of the triplet. Lengths are expected in metres
// although the tables are written in mm, while angles and conics are expected as written.
TEST(TableSettings, ATableHoldsTheLensAsItsDesignerKeepsIt) {
  for (const char* table : {kTripletJson, kTripletCsv}) {
    SCOPED_TRACE(table);
    const Prescription p = ReadTable(table);
    ASSERT_TRUE(p.unit);
    EXPECT_STREQ(p.unit->word, "mm");
    // Counted from 1, as in the table, so 2 is the 587.6 nm wavelength.
    EXPECT_EQ(p.settings.primary, 2);
    ASSERT_TRUE(p.settings.stop);
    EXPECT_EQ(p.settings.stop->surface, 3);
    // The offset has the table's unit like every other length: 1.5 mm is 1.5e-3 m. In the CSV form
    // it stands in the distance column of the stop row.
    EXPECT_EQ(p.settings.stop->offset, 1.5e-3);
    ASSERT_TRUE(p.settings.aperture);
    EXPECT_EQ(p.settings.aperture->kind, ApertureSettingKind::EntrancePupilDiameter);
    EXPECT_EQ(p.settings.aperture->value, 25e-3);
    ASSERT_TRUE(p.settings.fields);
    EXPECT_EQ(p.settings.fields->kind, FieldSettingKind::Angle);
    // Degrees stay degrees whatever the unit of length. The CSV cell "0; 14;20" also shows that a
    // blank after a semicolon does no harm.
    EXPECT_EQ(p.settings.fields->values, (std::vector<Double>{0, 14, 20}));
    // JSON's null and the CSV word infinity both end as an empty value.
    EXPECT_FALSE(p.settings.objectDistance);
    EXPECT_EQ(p.surfaces[0].semiDiameter, 13e-3);
    EXPECT_EQ(p.surfaces[1].conic, -1.25);
    EXPECT_EQ(p.surfaces[2].semiDiameter, 11.5e-3);
    // JSON gives this medium as the single number 1.6200, which is spread over all three
    // wavelengths; the CSV leaves the medium cell empty and fills the three index columns instead.
    EXPECT_EQ(p.surfaces[2].after.index, (std::vector<Double>{1.62, 1.62, 1.62}));
    // A conic left out reads as 0, but a semi-diameter left out stays empty, as the next line
    // shows.
    EXPECT_EQ(p.surfaces[0].conic, 0);
    EXPECT_FALSE(p.surfaces[3].semiDiameter);
    EXPECT_EQ(p.surfaces[5].semiDiameter, 12e-3);
  }
  // Covers what the list above leaves out, such as the radii and distances. JSON's two keys,
  // thickness for glass and spacing for air, meet the CSV's single distance column here.
  ExpectSame(ReadTable(kTripletJson), ReadTable(kTripletCsv));
  // A table that states no unit is in metres and says so by stating none.
  const Prescription metres = ReadTable(R"({"wavelengths_nm": [550], "object_distance": -2,
    "surfaces": [{"radius": 0.05, "thickness": 0.005, "medium": 1.5}, {"radius": "flat", "medium": 1}]})");
  EXPECT_FALSE(metres.unit);
  // The sign is kept: -2 stays -2 and, with no unit stated, is in metres.
  EXPECT_EQ(metres.settings.objectDistance, -2.0);
  EXPECT_FALSE(metres.settings.primary || metres.settings.stop || metres.settings.aperture || metres.settings.fields);
  // The setting rows are shorter than the header, which is allowed, and the heights and the object
  // distance are taken as metres because no column states a unit.
  const Prescription csv = ReadTable("surface,radius,distance,medium,index at 550 nm\n1,0.05,0.005,1.5,\n"
                                     "2,flat,,1,\nfno,4\nfield heights,-0.01;0.02\nobject distance,-2\n");
  EXPECT_FALSE(csv.unit);
  EXPECT_EQ(csv.settings.aperture->kind, ApertureSettingKind::FNumber);
  EXPECT_EQ(csv.settings.aperture->value, 4.0);
  EXPECT_EQ(csv.settings.fields->kind, FieldSettingKind::Height);
  EXPECT_EQ(csv.settings.fields->values, (std::vector<Double>{-0.01, 0.02}));
  EXPECT_EQ(csv.settings.objectDistance, -2.0);
}

// A lens with every setting, written in each form and unit and read back:
// the same prescription, settings, conics, semi-diameters and unit included.
TEST(TableSettings, AWrittenTableReadsBackAsTheSamePrescription) {
  // The base lens carries no settings; each round of the loop below adds them to a copy. Its
  // numbers are chosen to be hard to write, so that a writer that drops digits fails.
  Prescription p;
  p.wavelengths = {486.1e-9, 587.6e-9, 656.3e-9};
  p.input.index = {1, 1, 1};
  // The last radius is the flat surface, which the tables write as a word rather than a number.
  const Double radii[] = {0.02148, -0.1241, -0.0191, 0.022, 0.3289, kFlatRadius};
  for (std::size_t s = 0; s < 6; ++s) {
    PrescriptionSurface surface;
    surface.radius.values = {radii[s]};
    // The last surface gets no distance, since nothing follows it. The others are numbers such as
    // 0.1 / 37 that have no short decimal form.
    if (s < 5) surface.distance = Samples{{0.1 * static_cast<Double>(s + 1) / 37}};
    // Glass follows the even indices and air the odd ones, so glass stands after surfaces 1, 3 and
    // 5 and the lens ends in air.
    surface.after.index = s % 2 == 0 ? std::vector<Double>{1.6233, 1.6204, 1.6191} : std::vector<Double>{1, 1, 1};
    p.surfaces.push_back(surface);
  }
  p.surfaces[1].conic = -0.6180339887498949;
  // So small that a fixed number of decimals would write it as 0; it has to come back exactly.
  p.surfaces[4].conic = 3e-17;
  p.surfaces[0].semiDiameter = 0.0131;
  p.surfaces[5].semiDiameter = 1.0 / 3;
  // One aperture of each kind, so that the loop's index a picks the kind as well as the value.
  const ApertureSetting apertures[] = {{ApertureSettingKind::EntrancePupilDiameter, 0.0252},
                                       {ApertureSettingKind::FNumber, 4.5},
                                       {ApertureSettingKind::NumericalAperture, 0.123456789},
                                       {ApertureSettingKind::StopDiameter, 0.1 / 7}};
  // Two formats, three units and four apertures make 24 tables. The other settings are derived
  // from a, so they change along with the aperture.
  for (TableFormat format : {TableFormat::Json, TableFormat::Csv})
    for (const char* unit : {"m", "mm", "um"})
      for (std::size_t a = 0; a < 4; ++a) {
        SCOPED_TRACE(std::string(format == TableFormat::Json ? "JSON" : "CSV") + " in " + unit + ", aperture " +
                     std::to_string(a));
        // A fresh copy each time, so that a setting made in one round, such as the object
        // distance, does not linger in the next.
        Prescription q = p;
        q.unit = Unit(unit);
        // Gives 1, 2, 3, 1 for a from 0 to 3; the last is taken away again below, so that a
        // missing primary is tested too.
        q.settings.primary = static_cast<long>(a % 3 + 1);
        // The stop moves over surfaces 2 to 5, with no offset for an even a and 1.5 mm in front of
        // the surface for an odd one.
        q.settings.stop = StopSetting{static_cast<long>(a + 2), a % 2 ? -0.0015 : 0.0};
        q.settings.aperture = apertures[a];
        // In both lists the last field is the largest in size, because the reader refuses a field
        // that lies beyond the last. The -14.25 shows that a negative field is allowed, and 89.9
        // lies just under the limit of 90 degrees.
        q.settings.fields = a % 2 ? FieldSetting{FieldSettingKind::Angle, {0, 10.5, -14.25, 89.9}}
                                  : FieldSetting{FieldSettingKind::Height, {0, 0.1 / 3, 0.07}};
        // For a of 0 and 1 the object distance stays empty, so an object at infinity is written
        // and read back as well.
        if (a >= 2) q.settings.objectDistance = -1.0 / 7;
        if (a == 3) q.settings.primary.reset();
        const std::string table = WriteTable(q, format);
        Prescription back;
        // The Prescription is declared outside the macro, because the assignment runs in the
        // macro's own block while the result is needed after it. On a throw the table itself is
        // printed.
        ASSERT_NO_THROW(back = ReadTable(table)) << table;
        // The numbers are scaled to the unit on writing and back to metres on reading, and still
        // have to match bit for bit in every unit.
        ExpectSame(back, q);
      }
  // Without settings the table is as it was: no key nor row for them.
  const std::string plain = WriteTable(p, TableFormat::Json, Unit("mm"));
  // The search runs over the whole text, so none of these words may appear in the table anywhere,
  // not only as a key.
  for (const char* key : {"primary", "stop", "aperture", "fields", "object_distance"})
    EXPECT_EQ(plain.find(key), std::string::npos) << key;
}

// What the table itself can tell is wrong, refused naming the key or the
// line and column, and why.
TEST(TableSettings, ASettingTheTableCannotHaveIsRefusedByItsKey) {
  // The tail of a JSON table, with the closing brace that matches the opening one in the lambda
  // below. It has two surfaces, which is why surface 3 is refused as a stop.
  const std::string lens = R"("surfaces": [{"radius": 50, "thickness": 5, "medium": 1.5}, {"radius": -50, "medium": 1}]})";
  const auto json = [&](const std::string& settings) {
    // The settings go in as bare text, one key with its value, so a case can hold JSON that a
    // writer would never produce. Two wavelengths are given, so a primary of 3 is out of range.
    return R"({"units": "mm", "wavelengths_nm": [486.1, 587.6], )" + settings + ", " + lens;
  };
  const std::string head = "surface,radius (mm),distance (mm),medium,semi-diameter (mm),conic,index at 550 nm\n"
                           "1,50,5,1.5,,,\n2,-50,,air,,,\n";
  // Places in a JSON list are counted from 0 in the messages, so \"angles_deg\"[1] is the second
  // angle, while the CSV messages count fields from 1 and call the same one field 2. Limits on
  // fields go by size, not sign: -95 degrees is refused like 90, and in 0, 20, 10 the second lies
  // beyond the last. A number such as 1e400, beyond the range of a double, is refused rather than
  // read as infinity.
  const struct {
    std::string table, message;
  } cases[] = {
      {json(R"("primary": 3)"), "key \"primary\": wavelength 3: the table has 2 wavelengths"},
      {json(R"("primary": 0)"), "key \"primary\": wavelength 0: the table has 2 wavelengths"},
      {json(R"("primary": 1.5)"), "key \"primary\": the number 1.5 is not a wavelength's number (1, 2 or 3)"},
      {json(R"("primary": "2")"), "key \"primary\": the text \"2\" is not a wavelength's number (1, 2 or 3)"},
      {json(R"("stop": {"surface": 3})"), "key \"stop\", \"surface\": surface 3: the table has 2 surfaces"},
      {json(R"("stop": {"offset": 3})"),
       "key \"stop\": key \"surface\" is missing: the surface the stop stands at"},
      {json(R"("stop": {"surface": 1, "offset": "2"})"), "key \"stop\", \"offset\": the text \"2\" is not a number"},
      {json(R"("stop": {"surface": 1, "at": 2})"), "key \"stop\", key \"at\": is not one of \"surface\", \"offset\", \"comment\""},
      {json(R"("stop": 1)"), "key \"stop\": the number 1 is not an object {\"surface\": S, \"offset\": D}"},
      {json(R"("aperture": {"epd": 20, "fno": 4})"),
       "key \"aperture\": \"epd\" and \"fno\" both: give one of \"epd\", \"fno\", \"na\", \"stop_diameter\""},
      {json(R"("aperture": {})"), "key \"aperture\": give one of \"epd\", \"fno\", \"na\", \"stop_diameter\""},
      {json(R"("aperture": {"epd": -2})"),
       "key \"aperture\", \"epd\": the entrance pupil diameter -2 is not above 0"},
      {json(R"("aperture": {"stop_diameter": 0})"), "key \"aperture\", \"stop_diameter\": the stop diameter 0 is not above 0"},
      {json(R"("aperture": {"fno": 0})"), "key \"aperture\", \"fno\": the f-number 0 is not above 0"},
      {json(R"("aperture": {"na": -0.1})"), "key \"aperture\", \"na\": the numerical aperture -0.1 is not above 0"},
      {json(R"("aperture": {"epd": 1e400})"), "key \"aperture\", \"epd\": \"1e400\" is too large for a DOUBLE"},
      {R"({"wavelengths_nm": [550], "surfaces": [{"radius": 50, "thickness": 5, "medium": 1.5},
         {"radius": {"range": [1, -1E+999]}, "medium": 1}]})",
       "key \"surfaces\"[1], \"radius\", \"range\"[1]: \"-1E+999\" is too large for a DOUBLE"},
      {json(R"("fields": {"angles_deg": [0, 90]})"),
       "key \"fields\", \"angles_deg\"[1]: the field angle 90 is 90 degrees or more from the axis"},
      {json(R"("fields": {"angles_deg": [-95, 10]})"),
       "key \"fields\", \"angles_deg\"[0]: the field angle -95 is 90 degrees or more from the axis"},
      {json(R"("fields": {"heights": []})"),
       "key \"fields\", \"heights\": no field: give the fields in order, the last the full field"},
      {json(R"("fields": {"heights": [0, 20, 10]})"),
       "key \"fields\", \"heights\": field 2 lies beyond the last, the full field"},
      {json(R"("fields": {"heights": [1], "angles_deg": [1]})"),
       "key \"fields\": \"angles_deg\" and \"heights\" both: give one of \"angles_deg\", \"heights\""},
      {json(R"("fields": {"heights": 10})"), "key \"fields\", \"heights\": the number 10 is not a list"},
      {json(R"("object_distance": "far")"),
       "key \"object_distance\" (null: at infinity): the text \"far\" is not a number"},
      {R"({"wavelengths_nm": [550], "surfaces": [{"radius": 50, "thickness": 5, "medium": 1.5, "semi_diameter": 0},
         {"radius": -50, "medium": 1}]})",
       "surface 1, key \"semi_diameter\": the semi-diameter 0 is not above 0"},
      {R"({"wavelengths_nm": [550], "surfaces": [{"radius": 50, "thickness": 5, "medium": 1.5},
         {"radius": -50, "medium": 1, "conic": "-1"}]})",
       "surface 2, key \"conic\": the text \"-1\" is not a number"},
      {head + "primary,2\n", "line 4, radius: wavelength 2: the table has 1 wavelength"},
      {head + "primary,1\nprimary,1\n", "line 5, surface: a second primary row: line 4 is one"},
      {head + "stop,5\n", "line 4, radius: surface 5: the table has 2 surfaces"},
      {head + "stop,,2\n", "line 4, radius: \"\" is not a surface's number (the stop stands at it)"},
      {head + "stop,1,2x\n", "line 4, distance: \"2x\" is not a number"},
      {head + "stop,1,0,air\n", "line 4, column 4: \"air\" stands where the stop row holds no value"},
      {head + "epd,10\nfno,4\n",
       "line 5, surface: a second aperture (epd, fno, na or stop diameter) row: line 4 is one"},
      {head + "stop diameter,-1\n", "line 4, radius: the stop diameter -1 is not above 0"},
      {head + "na,0\n", "line 4, radius: the numerical aperture 0 is not above 0"},
      {head + "field angles,0;90\n",
       "line 4, radius, field 2: the field angle 90 is 90 degrees or more from the axis"},
      {head + "field angles,0;;5\n", "line 4, radius, field 2: \"\" is not a number"},
      {head + "field heights,5;1\n", "line 4, radius: field 1 lies beyond the last, the full field"},
      {head + "field heights,1\nfield angles,1\n",
       "line 5, surface: a second field (field angles or field heights) row: line 4 is one"},
      {head + "object distance,far\n", "line 4, radius: \"far\" is not a number"},
      {head + "option,0,1\n", "line 4, column 3: \"1\" stands where the option row holds no value"},
      {"surface,radius,distance,medium,semi-diameter,index at 550 nm\n1,50,5,1.5,0,\n2,-50,,air,,\n",
       "line 2, semi-diameter: the semi-diameter 0 is not above 0"},
      {"surface,radius,distance,medium,conic,index at 550 nm\n1,50,5,1.5,-1 5,\n2,-50,,air,,\n",
       "line 2, conic: \"-1 5\" is not a number"},
      {"surface,radius (mm),distance (mm),medium,semi-diameter (m),index at 550 nm\n",
       "line 1, column 5: the radius and the semi-diameter are in two different units"},
      {"surface,radius,distance,medium,conic,conic\n", "line 1, column 6: a second column \"conic\": it is column 5"},
  };
  for (const auto& c : cases) {
    try {
      ReadTable(c.table);
      // Only reached when the table was accepted, which is a failure for every case here.
      ADD_FAILURE() << c.table << ": not refused";
    } catch (const UserError& refusal) {
      EXPECT_EQ(refusal.Kind(), UserErrorKind::Table);
      // The whole message has to match, not a part of it, so any change to the reader's wording
      // has to be made in these cases too.
      EXPECT_EQ(std::string(refusal.what()), c.message) << c.table;
    }
  }
}

// A medium given by its index in the medium column holds it at every
// wavelength, as JSON's number does; a table whose media are all named needs
// no index columns, its wavelengths in a row.
TEST(TableSettings, ACsvMediumIsANameOrAnIndexAndTheWavelengthsMayStandInARow) {
  // The reference for the three CSV forms below. It is not const because its unit is replaced in
  // the loop.
  Prescription json = ReadTable(R"({"units": "mm", "wavelengths_nm": [486.1, "yellow"],
    "surfaces": [{"radius": 50, "thickness": 5, "medium": 1.5168}, {"radius": -50, "spacing": 1, "medium": 1},
                 {"radius": 40, "thickness": 3, "medium": "BK 7"}, {"radius": "flat", "medium": "air"}]})");
  // The first form has index columns left empty, with each medium in the medium column. The second
  // has no index columns and gives the wavelengths in a row straight after the header. The third
  // has both, with the row at the very end and surface 1's glass in the index columns. The
  // spellings 486.1nm and YELLOW must name the same wavelengths as 486.1 nm and yellow.
  for (const std::string& csv :
       {std::string("surface,radius (mm),distance (mm),medium,index at 486.1 nm,index at YELLOW\n"
                    "1,50,5,1.5168,,\n2,-50,1,1,,\n3,40,3,BK 7,,\n4,flat,,air,,\n"),
        std::string("surface,radius (mm),distance (mm),medium\nwavelengths,486.1 nm; yellow\n"
                    "1,50,5,1.5168\n2,-50,1,1\n3,40,3,BK 7\n4,flat,,air\n"),
        std::string("surface,radius (mm),distance (mm),medium,index at 486.1 nm,index at YELLOW\n"
                    "1,50,5,,1.5168,1.5168\n2,-50,1,1,,\n3,40,3,BK 7,,\n4,flat,,air,,\nwavelengths,486.1nm;YELLOW\n")}) {
    SCOPED_TRACE(csv);
    Prescription p;
    ASSERT_NO_THROW(p = ReadTable(csv));
    // With the unit taken over from the CSV, the comparison that follows is about everything but
    // the unit.
    json.unit = p.unit;
    ExpectSame(p, json);
    // Checked here because ExpectSame looks only at the indices; the blank inside the name has to
    // survive.
    EXPECT_EQ(p.surfaces[2].after.name, "BK 7");
  }
  const struct {
    std::string table, message;
  } refused[] = {
      {"surface,radius,distance,medium\n1,50,5,1.5\n2,-50,,air\n",
       "line 1 (the header): give 1 to 3 columns \"index at ...\", one per wavelength, or a row \"wavelengths\""},
      {"surface,radius,distance,medium,index at 550 nm\n1,50,5,1.5,1.5\n2,-50,,air,\n",
       "line 2, medium: give the medium's name or its indices, not both"},
      {"surface,radius,distance,medium,index at 550 nm\nwavelengths,550 nm;600 nm\n1,50,5,1.5,\n2,-50,,air,\n",
       "line 2, radius: the wavelengths are not those of the index columns, in their order"},
      {"surface,radius,distance,medium\nwavelengths,550\n1,50,5,1.5\n2,-50,,air\n",
       "line 2, radius: \"550\" names no wavelength: \"587.6 nm\" or YELLOW, the wavelengths separated by \";\""},
      {"surface,radius,distance,medium\nwavelengths,1 nm;2 nm;3 nm;4 nm\n", "line 2, radius: give 1 to 3 wavelengths"},
      {"surface,radius,distance,medium\nwavelengths,550 nm\n1,50,5,\n2,-50,,air\n",
       "line 3, medium: missing: give the medium's name or its index (the table has no index columns)"},
      {"surface,radius,distance,medium,index at 550 nm\n1,50,5,0,\n2,-50,,air,\n",
       "line 2, medium: an index of 0 is no medium"},
      {"surface,radius,distance,medium,index at 550 nm\n1,50,5,1e400,\n2,-50,,air,\n",
       "line 2, medium: \"1e400\" is too large for a DOUBLE"},
      {"surface,radius,distance,medium,index at 550 nm\n1,50,5,1.5,\n2,-50,,5 0,\n",
       "line 3, medium: unknown glass \"5 0\"; the nearest are H-K50, F2, F5"},
  };
  for (const auto& c : refused) {
    try {
      ReadTable(c.table);
      // A table that is read without a refusal lands here and is printed in full.
      ADD_FAILURE() << c.table << ": not refused";
    } catch (const UserError& refusal) {
      EXPECT_EQ(refusal.Kind(), UserErrorKind::Table);
      // Compared as a whole again, including the suggested glasses, so a change to the glass list
      // that alters the nearest names shows up here.
      EXPECT_EQ(std::string(refusal.what()), c.message) << c.table;
    }
  }
}

} // namespace
} // namespace vitraro
