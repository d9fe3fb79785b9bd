#include "prescription/lens_file_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/flat.h"
#include "prescription/lens_file.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

ImportedLens Import(const std::string& text) { return DesignOfLensFile(ReadLensFile(text)); }

// A triplet in centimetres: a crown of the catalogue with a conic and clear
// semi-diameters, the stop on a plane of its own 6.01 mm behind the crown,
// a flint model glass; three wavelengths with the d line primary, an
// f-number and three field angles.
const char* kTriplet = "MODE SEQ\nUNIT CM\nFNUM 4.5 0\nFTYP 0 0 3 3\nXFLN 0 0 0\nYFLN 0 7 10\n"
                       "WAVM 1 0.4861327 1\nWAVM 2 0.5875618 1\nWAVM 3 0.6562725 1\nPWAV 2\n"
                       "SURF 0\n DISZ INFINITY\n"
                       "SURF 1\n CURV 0.45\n DISZ 0.326\n GLAS N-BK7 0 0 1.5 40\n CONI -0.5\n DIAM 1.1\n"
                       "SURF 2\n CURV -0.023\n DISZ 0.601\n DIAM 1.0\n"
                       "SURF 3\n STOP\n DISZ 0.23\n DIAM 0.8\n"
                       "SURF 4\n CURV -0.45\n DISZ 0.1\n GLAS ___BLANK 1 0 1.62004 36.37\n"
                       "SURF 5\n CURV 0.49\n DISZ 4\nSURF 6\n";

TEST(LensFileImport, KeepsTheWholeLensInItsPrescription) {
  const ImportedLens in = Import(kTriplet);
  const Prescription& p = in.prescription;
  ASSERT_EQ(p.surfaces.size(), 4u);
  ASSERT_TRUE(p.unit);
  EXPECT_STREQ(p.unit->word, "cm");
  const LensSettings& set = p.settings;
  EXPECT_EQ(set.primary, 2);
  ASSERT_TRUE(set.stop);
  EXPECT_EQ(set.stop->surface, 2);
  EXPECT_DOUBLE_EQ(set.stop->offset, 0.00601);
  ASSERT_TRUE(set.aperture);
  EXPECT_EQ(set.aperture->kind, ApertureSettingKind::FNumber);
  EXPECT_EQ(set.aperture->value, 4.5);
  ASSERT_TRUE(set.fields);
  EXPECT_EQ(set.fields->kind, FieldSettingKind::Angle);
  EXPECT_EQ(set.fields->values, (std::vector<Double>{0, 7, 10}));
  EXPECT_FALSE(set.objectDistance);
  EXPECT_EQ(p.surfaces[0].conic, -0.5);
  ASSERT_TRUE(p.surfaces[0].semiDiameter);
  EXPECT_DOUBLE_EQ(*p.surfaces[0].semiDiameter, 0.011);
  ASSERT_TRUE(p.surfaces[1].semiDiameter);
  EXPECT_DOUBLE_EQ(*p.surfaces[1].semiDiameter, 0.010);
  EXPECT_FALSE(p.surfaces[2].semiDiameter);
  EXPECT_EQ(p.surfaces[2].conic, 0);
  // The catalogue glass by the name the file gives it; a model glass and
  // the air have none.
  EXPECT_EQ(p.surfaces[0].after.name, "N-BK7");
  EXPECT_EQ(p.surfaces[1].after.name, "");
  EXPECT_EQ(p.surfaces[2].after.name, "");
  // The options are those of the settings.
  EXPECT_EQ(in.options, (std::vector<std::string>{"--stop 2+6.01mm", "--fno 4.5", "--field-angle 10"}));
}

// Each way of a lens file to give the aperture, the field and the object,
// as the settings keep it; what no command takes is a note and no setting.
TEST(LensFileImport, KeepsEachApertureFieldAndObjectOrSaysWhyNot) {
  struct Case {
    std::string header, object;
    std::optional<ApertureSetting> aperture;
    std::optional<FieldSetting> fields;
    std::optional<Double> objectDistance;
    std::string note;
  } cases[] = {
      {"ENPD 12\nYFLN 0 5\n", " DISZ INFINITY\n", ApertureSetting{ApertureSettingKind::EntrancePupilDiameter, 0.012},
       FieldSetting{FieldSettingKind::Angle, {0, 5}}, std::nullopt, ""},
      {"OBNA 0.1\nFTYP 1 0 2 1\nYFLN 0 -5\nXFLN 0 12\n", " DISZ 250\n",
       ApertureSetting{ApertureSettingKind::NumericalAperture, 0.1}, FieldSetting{FieldSettingKind::Height, {0, 0.013}},
       -0.25, ""},
      {"FLOA\n", " DISZ INFINITY\n", ApertureSetting{ApertureSettingKind::StopDiameter, 0.008}, std::nullopt,
       std::nullopt, ""},
      {"ENPD 0\n", " DISZ INFINITY\n", std::nullopt, std::nullopt, std::nullopt,
       "the file's aperture is 0, which no option takes"},
      {"ENPD 10\nYFLN 0 90\n", " DISZ INFINITY\n", ApertureSetting{ApertureSettingKind::EntrancePupilDiameter, 0.01},
       FieldSetting{FieldSettingKind::Angle, {0}}, std::nullopt,
       "the field angle is 90 degrees, which no option takes (--field-angle is below 90): the lens keeps the fields "
       "below 90 degrees"},
      {"ENPD 10\nYFLN 0 7 90 10\n", " DISZ INFINITY\n",
       ApertureSetting{ApertureSettingKind::EntrancePupilDiameter, 0.01}, FieldSetting{FieldSettingKind::Angle, {0, 7, 10}},
       std::nullopt, "the field angle is 90 degrees, which no option takes"},
      {"ENPD 10\nYFLN 95\n", " DISZ INFINITY\n", ApertureSetting{ApertureSettingKind::EntrancePupilDiameter, 0.01},
       std::nullopt, std::nullopt, "the field angle is 95 degrees, which no option takes (--field-angle is below 90): "
       "the lens has no field"},
      {"ENPD 10\nFTYP 2 0 2 1\nYFLN 0 3\n", " DISZ INFINITY\n",
       ApertureSetting{ApertureSettingKind::EntrancePupilDiameter, 0.01}, std::nullopt, std::nullopt,
       "the field is an image height of 3 MM"},
  };
  for (const Case& c : cases) {
    const ImportedLens in = Import("MODE SEQ\nUNIT MM\nWAVM 1 0.55 1\n" + c.header + "SURF 0\n" + c.object +
                                   "SURF 1\n STOP\n CURV 0.02\n DISZ 5\n DIAM 4\n GLAS ___BLANK 1 0 1.5 60\n"
                                   "SURF 2\n DISZ 90\nSURF 3\n");
    const LensSettings& set = in.prescription.settings;
    EXPECT_EQ(set.primary, 1) << c.header;
    ASSERT_TRUE(set.stop) << c.header;
    EXPECT_EQ(set.stop->surface, 1) << c.header;
    EXPECT_EQ(set.stop->offset, 0) << c.header;
    EXPECT_EQ(set.aperture.has_value(), c.aperture.has_value()) << c.header;
    if (set.aperture && c.aperture) {
      EXPECT_EQ(set.aperture->kind, c.aperture->kind) << c.header;
      EXPECT_DOUBLE_EQ(set.aperture->value, c.aperture->value) << c.header;
    }
    EXPECT_EQ(set.fields.has_value(), c.fields.has_value()) << c.header;
    if (set.fields && c.fields) {
      EXPECT_EQ(set.fields->kind, c.fields->kind) << c.header;
      ASSERT_EQ(set.fields->values.size(), c.fields->values.size()) << c.header;
      for (std::size_t i = 0; i < c.fields->values.size(); ++i)
        EXPECT_DOUBLE_EQ(set.fields->values[i], c.fields->values[i]) << c.header;
    }
    EXPECT_EQ(set.objectDistance, c.objectDistance) << c.header;
    if (!c.note.empty()) {
      bool said = false;
      for (const std::string& note : in.notes) said = said || note.find(c.note) == 0;
      EXPECT_TRUE(said) << c.header;
      // A setting no command takes is among the notes every command says.
      said = false;
      for (const std::string& note : in.settingNotes) said = said || note.find(c.note) == 0;
      EXPECT_TRUE(said) << c.header;
    } else {
      EXPECT_TRUE(in.settingNotes.empty()) << c.header;
    }
  }
}

// The options offered give the file's settings to their digits: typed,
// they are the same DOUBLEs as the file's.
TEST(LensFileImport, OffersTheOptionsToTheFilesDigits) {
  const ImportedLens in = Import("MODE SEQ\nUNIT MM\nWAVM 1 0.55 1\nFNUM 4.123456789012 0\nYFLN 0 11.859779120947978\n"
                                 "SURF 0\n DISZ INFINITY\nSURF 1\n STOP\n CURV 0.02\n DISZ 5\n"
                                 " GLAS ___BLANK 1 0 1.5 60\nSURF 2\n DISZ 90\nSURF 3\n");
  EXPECT_EQ(in.options,
            (std::vector<std::string>{"--stop 1", "--fno 4.123456789012", "--field-angle 11.859779120947978"}));
}

// The primary among the wavelengths the design keeps: of five, the primary
// (the fourth) and the shortest and longest are kept in the file's order.
// A surface between two glasses becomes two faces in contact, each with its
// semi-diameter.
TEST(LensFileImport, FindsThePrimaryAmongTheKeptWavelengthsAndSplitsACementedSurface) {
  const ImportedLens in = Import("MODE SEQ\nWAVL 0.45 0.5 0.55 0.6 0.65\nPWAV 4\nSURF 0\n DISZ INFINITY\n"
                                 "SURF 1\n CURV 0.02\n DISZ 6\n GLAS ___BLANK 1 0 1.5168 64.17\n DIAM 10\n"
                                 "SURF 2\n CURV -0.025\n DISZ 3\n GLAS ___BLANK 1 0 1.6727 32.21\n DIAM 9\n"
                                 "SURF 3\n CURV -0.004\n DISZ 90\n DIAM 8\nSURF 4\n");
  const Prescription& p = in.prescription;
  EXPECT_EQ(p.wavelengths, (std::vector<Double>{0.45e-6, 0.6e-6, 0.65e-6}));
  EXPECT_EQ(p.settings.primary, 2);
  ASSERT_EQ(p.surfaces.size(), 4u);
  const double semi[] = {0.010, 0.009, 0.009, 0.008};
  for (std::size_t s = 0; s < 4; ++s) {
    ASSERT_TRUE(p.surfaces[s].semiDiameter) << s;
    EXPECT_DOUBLE_EQ(*p.surfaces[s].semiDiameter, semi[s]) << s;
  }
}

// A prescription of elements in a medium: element e of radii r1, r2 (mm),
// its thickness and then the spacing to the next (mm), each glass of its
// indices at the wavelengths.
struct Element {
  double r1, r2, thickness, spacing;
  std::vector<Double> glass;
};
Prescription Elements(const std::vector<Double>& wavelengths, const std::vector<Double>& around,
                      const std::vector<Element>& elements) {
  Prescription p;
  p.wavelengths = wavelengths;
  p.input.index = around;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const Element& el = elements[e];
    PrescriptionSurface front, back;
    front.radius.values = {el.r1 / 1000};
    front.distance = Samples{{el.thickness / 1000}};
    front.after.index = el.glass;
    back.radius.values = {el.r2 / 1000};
    if (e + 1 < elements.size()) back.distance = Samples{{el.spacing / 1000}};
    back.after.index = around;
    p.surfaces.push_back(front);
    p.surfaces.push_back(back);
  }
  return p;
}

// The power and back focal distance at wavelength w by a paraxial ray
// parallel to the axis (reduced angles), in extended precision.
struct Paraxial {
  long double power, bfd, backFocalLength;
};
Paraxial Trace(const Prescription& p, std::size_t w) {
  long double y = 1, u = 0;
  long double before = p.input.index[w];
  for (std::size_t s = 0; s < p.surfaces.size(); ++s) {
    const PrescriptionSurface& ps = p.surfaces[s];
    const long double after = ps.after.index[w];
    if (!IsFlat(ps.radius.values[0])) u -= y * (after - before) / ps.radius.values[0];
    if (ps.distance) y += u * ps.distance->values[0] / after;
    before = after;
  }
  return {-u, -y / u * before, -before / u};
}

ImportedLens RoundTrip(const Prescription& p, std::vector<IndexMove>* moves = nullptr) {
  return Import(LensFileOfPrescription(p, "test", moves));
}

// A medium no catalogue glass matches comes back from its model glass with
// its index at one wavelength and at two exactly; at three, the primary's
// exactly and the difference between the shortest and longest as it was,
// what moves said by IndexMove: the indices are those typed, not those of a
// glass.
TEST(LensFileExport, AModelGlassGivesBackTheIndicesItCan) {
  struct Case {
    std::vector<Double> wavelengths, index;
    long primary;
    std::vector<std::size_t> exact; // the wavelengths (by place) given back exactly
  } cases[] = {
      {{550e-9}, {1.5}, 1, {0}},
      {{1.0e-6}, {1.7}, 1, {0}},
      {{486.1327e-9, 656.2725e-9}, {1.5224, 1.5143}, 1, {0, 1}},
      {{486.1327e-9, 587.5618e-9, 656.2725e-9}, {1.5224, 1.5168, 1.5143}, 2, {1}},
      {{486.1327e-9, 587.5618e-9, 656.2725e-9}, {1.5224, 1.5168, 1.5143}, 1, {0, 2}},
      {{656.2725e-9, 486.1327e-9, 587.5618e-9}, {1.5143, 1.5224, 1.5168}, 3, {2}},
      // No dispersion: every index exact.
      {{486.1327e-9, 587.5618e-9, 656.2725e-9}, {1.3333, 1.3333, 1.3333}, 2, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Prescription p = Elements(c.wavelengths, std::vector<Double>(c.index.size(), 1), {{60, -60, 5, 0, c.index}});
    p.settings.primary = c.primary;
    std::vector<IndexMove> moves;
    const ImportedLens back = RoundTrip(p, &moves);
    const std::vector<Double>& n = back.prescription.surfaces[0].after.index;
    ASSERT_EQ(n.size(), c.index.size());
    for (std::size_t w = 0; w < n.size(); ++w) {
      const bool exact = std::find(c.exact.begin(), c.exact.end(), w) != c.exact.end();
      if (exact) {
        EXPECT_EQ(WriteForm(n[w]), WriteForm(c.index[w])) << c.index[w] << " at " << w;
      } else {
        // Said, by the amount it moves.
        bool said = false;
        for (const IndexMove& m : moves)
          if (m.medium == 1 && m.wavelength == static_cast<long>(w) + 1) {
            said = true;
            EXPECT_NEAR(m.delta, static_cast<double>(n[w] - static_cast<long double>(c.index[w])), 1e-15);
          }
        EXPECT_TRUE(said) << c.index[w] << " at " << w;
      }
    }
    EXPECT_EQ(moves.size(), c.index.size() - c.exact.size());
    // The difference between the shortest and the longest wavelength's.
    const auto lo = std::min_element(c.wavelengths.begin(), c.wavelengths.end()) - c.wavelengths.begin();
    const auto hi = std::max_element(c.wavelengths.begin(), c.wavelengths.end()) - c.wavelengths.begin();
    EXPECT_NEAR(n[lo] - n[hi], c.index[lo] - c.index[hi], 1e-15);
  }
}

// The dialogue's air (1.0003 as a SINGLE, as the design holds it) around
// and between three elements is the lens file's air: no GLAS for it, the
// glasses' indices divided by it. The lens comes back with its three
// elements and its back focal distance and back focal length (n' / power);
// the power, of indices now relative to air of index 1, is the old one over
// the air's index.
TEST(LensFileExport, TheDialoguesAirIsTheLensFilesAirAndTheFocalDataStay) {
  const Double air = StoreDouble(static_cast<Extended>(kAirIndex)); // as the design holds it
  const std::vector<Double> around{air, air};
  const Prescription p = Elements({486.1327e-9, 656.2725e-9}, around,
                                  {{50, -50, 5, 3, {1.5224, 1.5143}},
                                   {-40, 200, 2, 3, {1.6875, 1.6666}},
                                   {60, -60, 4, 0, {1.5224, 1.5143}}});
  const std::string text = LensFileOfPrescription(p, "air");
  std::size_t glasses = 0;
  for (std::size_t at = text.find("GLAS"); at != std::string::npos; at = text.find("GLAS", at + 1)) ++glasses;
  EXPECT_EQ(glasses, 3u) << text;
  const ImportedLens back = Import(text);
  EXPECT_EQ(back.prescription.Elements(), 3);
  EXPECT_EQ(back.prescription.input.index, (std::vector<Double>{1, 1}));
  for (std::size_t w = 0; w < 2; ++w) {
    const Paraxial was = Trace(p, w), is = Trace(back.prescription, w);
    EXPECT_NEAR(static_cast<double>(is.bfd / was.bfd), 1, 1e-12) << w;
    EXPECT_NEAR(static_cast<double>(is.backFocalLength / was.backFocalLength), 1, 1e-12) << w;
    EXPECT_NEAR(static_cast<double>(is.power * air / was.power), 1, 1e-12) << w;
  }
  // In vacuum the same glasses are written as they are.
  const Prescription vacuum = Elements({486.1327e-9, 656.2725e-9}, {1, 1}, {{50, -50, 5, 0, {1.5224, 1.5143}}});
  EXPECT_EQ(RoundTrip(vacuum).prescription.surfaces[0].after.index[0], 1.5224);
}

// A prescription's settings, conics, semi-diameters and catalogue glasses
// are written and read back: the stop on a surface, on a plane of its own
// between two surfaces and behind the lens; each kind of aperture; angles
// and object heights; the primary; an object at a finite distance.
TEST(LensFileExport, WritesTheSettingsAndTheyComeBack) {
  Prescription p = Elements({486.1327e-9, 587.5618e-9, 656.2725e-9}, {1, 1, 1},
                            {{50, -300, 5, 6, {1.5224, 1.5168, 1.5143}},
                             {-45, 45, 2, 4, {1.6875, 1.6727, 1.6666}},
                             {80, -40, 4, 0, {1.5224, 1.5168, 1.5143}}});
  p.surfaces[0].after.name = "N-BK7"; // its indices are not N-BK7's: not written by that name
  p.surfaces[0].conic = -0.75;
  p.surfaces[0].semiDiameter = 0.011;
  p.surfaces[5].semiDiameter = 0.0105;
  p.settings.primary = 2;
  const std::pair<StopSetting, StopSetting> stops[] = {
      {{3, 0}, {3, 0}},          // on the flint's front
      {{2, 0.002}, {2, 0.002}},  // 2 mm into the 6 mm space behind the crown
      {{3, -0.004}, {2, 0.002}}, // the same place, from the other side
      {{6, 0.01}, {6, 0.01}},    // behind the lens
  };
  for (const auto& [stop, back] : stops) {
    p.settings.stop = stop;
    const ImportedLens in = RoundTrip(p);
    ASSERT_EQ(in.prescription.Elements(), 3) << stop.surface;
    ASSERT_TRUE(in.prescription.settings.stop) << stop.surface;
    EXPECT_EQ(in.prescription.settings.stop->surface, back.surface) << stop.surface << " " << stop.offset;
    EXPECT_NEAR(in.prescription.settings.stop->offset, back.offset, 1e-15) << stop.surface << " " << stop.offset;
    // The space the stop divides is whole again.
    for (std::size_t s = 0; s + 1 < p.surfaces.size(); ++s)
      EXPECT_NEAR(in.prescription.surfaces[s].distance->values[0], p.surfaces[s].distance->values[0], 1e-15);
  }
  // In front of the lens, the object 500 mm away: the import makes the stop
  // a flat element 0 thick of the air, 5 mm in front, the object 495 mm in
  // front of it.
  p.settings.stop = StopSetting{1, -0.005};
  p.settings.objectDistance = -0.5;
  const ImportedLens front = RoundTrip(p);
  ASSERT_EQ(front.prescription.Elements(), 4);
  EXPECT_TRUE(IsFlat(front.prescription.surfaces[0].radius.values[0]));
  EXPECT_EQ(front.prescription.surfaces[0].after.index, p.input.index);
  EXPECT_NEAR(front.prescription.surfaces[1].distance->values[0], 0.005, 1e-15);
  ASSERT_TRUE(front.prescription.settings.stop);
  EXPECT_EQ(front.prescription.settings.stop->surface, 1);
  EXPECT_NEAR(*front.prescription.settings.objectDistance, -0.495, 1e-15);
  p.settings.stop = StopSetting{3, 0};
  const ApertureSetting apertures[] = {{ApertureSettingKind::EntrancePupilDiameter, 0.0125},
                                       {ApertureSettingKind::FNumber, 4.5},
                                       {ApertureSettingKind::NumericalAperture, 0.05},
                                       {ApertureSettingKind::StopDiameter, 0.009}};
  const FieldSetting fields[] = {{FieldSettingKind::Angle, {0, 14, 20}}, {FieldSettingKind::Height, {0, 0.0125}}};
  for (const ApertureSetting& aperture : apertures)
    for (const FieldSetting& field : fields) {
      p.settings.aperture = aperture;
      p.settings.fields = field;
      p.settings.objectDistance = field.kind == FieldSettingKind::Height ? std::optional<Double>(-0.5) : std::nullopt;
      const ImportedLens in = RoundTrip(p);
      const LensSettings& set = in.prescription.settings;
      const std::string which = std::to_string(static_cast<int>(aperture.kind)) + " " +
                                std::to_string(static_cast<int>(field.kind));
      EXPECT_EQ(set.primary, 2) << which;
      ASSERT_TRUE(set.aperture) << which;
      EXPECT_EQ(set.aperture->kind, aperture.kind) << which;
      EXPECT_DOUBLE_EQ(set.aperture->value, aperture.value) << which;
      ASSERT_TRUE(set.fields) << which;
      EXPECT_EQ(set.fields->kind, field.kind) << which;
      ASSERT_EQ(set.fields->values.size(), field.values.size()) << which;
      for (std::size_t i = 0; i < field.values.size(); ++i)
        EXPECT_DOUBLE_EQ(set.fields->values[i], field.values[i]) << which;
      EXPECT_EQ(set.objectDistance.has_value(), p.settings.objectDistance.has_value()) << which;
      if (set.objectDistance && p.settings.objectDistance) {
        EXPECT_DOUBLE_EQ(*set.objectDistance, *p.settings.objectDistance) << which;
      }
      EXPECT_EQ(in.prescription.surfaces[0].conic, -0.75);
      EXPECT_DOUBLE_EQ(*in.prescription.surfaces[0].semiDiameter, 0.011);
      EXPECT_DOUBLE_EQ(*in.prescription.surfaces[5].semiDiameter, 0.0105);
      EXPECT_EQ(in.prescription.surfaces[0].after.name, "");
    }
  // A medium that is a catalogue glass (N-BK7's own indices, in vacuum, as
  // the catalogues give them relative to air) by its name.
  const Glass bk7 = FindGlass("N-BK7");
  for (std::size_t w = 0; w < 3; ++w) p.surfaces[0].after.index[w] = IndexAt(bk7, p.wavelengths[w]);
  const std::string text = LensFileOfPrescription(p, "named");
  EXPECT_NE(text.find("GLAS N-BK7 "), std::string::npos) << text;
  EXPECT_EQ(Import(text).prescription.surfaces[0].after.name, "N-BK7");
}

// A stop in front of the lens, 0 before it: the import's flat element of
// the stop is written as such and comes back, from the design as from the
// prescription; so does a stop on the face of no refraction that the import
// puts before a glass following a space (two spaces in a row).
TEST(LensFileExport, AStopInFrontOfTheLensComesBackAsItWas) {
  const std::string cases[] = {
      "SURF 1\n STOP\n DISZ 0\nSURF 2\n CURV 0.1\n DISZ 2\n GLAS ___BLANK 1 0 1.5 60\nSURF 3\n DISZ 30\nSURF 4\n",
      "SURF 1\n STOP\n CURV 0.02\n DISZ 0\nSURF 2\n CURV 0.02\n DISZ 7\n GLAS ___BLANK 1 0 1.78472 25.68\n"
      "SURF 3\n",
  };
  for (const std::string& surfaces : cases) {
    const ImportedLens first = Import("MODE SEQ\nWAVM 1 0.55 1\nSURF 0\n DISZ INFINITY\n" + surfaces);
    for (const std::string& text :
         {LensFileOfDesign(first.design, "front"), LensFileOfPrescription(first.prescription, "front")}) {
      const ImportedLens again = Import(text);
      EXPECT_EQ(again.design.ElementCount, first.design.ElementCount) << text;
      ASSERT_TRUE(again.prescription.settings.stop) << text;
      EXPECT_EQ(again.prescription.settings.stop->surface, first.prescription.settings.stop->surface) << text;
    }
  }
}

// Without settings the file has today's: the stop on the first surface that
// refracts, an entrance pupil of a tenth of the focal length at the
// primary wavelength, the object at infinity and one field on axis; the
// image plane at the paraxial focus of the primary wavelength.
TEST(LensFileExport, WithoutSettingsWritesAnAxialBundleOfFTen) {
  Prescription p = Elements({486.1327e-9, 587.5618e-9}, {1, 1}, {{50, -50, 5, 0, {1.5224, 1.5168}}});
  p.settings.primary = 2;
  const std::string text = LensFileOfPrescription(p, "plain");
  // The thick lens at the d line: 1/f = (n-1)(2/r + (n-1) t / (n r^2)), the
  // back focus f (1 - (n-1) t / (n r)).
  const long double n = 1.5168L, f = 1 / ((n - 1) * (2 / 50.0L - (n - 1) * 5 / (n * 50 * 50)));
  const long double bfd = f * (1 - (n - 1) * 5 / (n * 50));
  const std::size_t enpd = text.find("ENPD ");
  ASSERT_NE(enpd, std::string::npos);
  // A prescription that states no unit is in metres, and so is its file.
  EXPECT_NE(text.find("\nUNIT M "), std::string::npos) << text;
  EXPECT_NEAR(std::stod(text.substr(enpd + 5)) * 1000, static_cast<double>(f / 10), 1e-8);
  EXPECT_NE(text.find("YFLN 0\n"), std::string::npos);
  EXPECT_NE(text.find("PWAV 2\n"), std::string::npos);
  EXPECT_NE(text.find("SURF 1\n  STOP\n"), std::string::npos);
  const std::size_t image = text.find("DISZ ", text.find("SURF 2\n"));
  EXPECT_NEAR(std::stod(text.substr(image + 5)) * 1000, static_cast<double>(bfd), 1e-9);
  EXPECT_FALSE(Import(text).prescription.settings.objectDistance);
  // In the unit it states, where a lens file has one: M, CM or MM; else mm.
  const struct {
    int power;
    const char* word;
    double scale;
  } units[] = {{-2, "CM", 0.1}, {-3, "MM", 1}, {-6, "MM", 1}};
  for (const auto& u : units) {
    Prescription q = p;
    q.unit = LengthUnit{"unit", u.power};
    const std::string written = LensFileOfPrescription(q, "plain");
    EXPECT_NE(written.find(std::string("\nUNIT ") + u.word + " "), std::string::npos) << written;
    const std::size_t at = written.find("ENPD ");
    EXPECT_NEAR(std::stod(written.substr(at + 5)) / u.scale, static_cast<double>(f / 10), 1e-8) << u.power;
    const ImportedLens back = Import(written);
    EXPECT_EQ(back.design.DistanceSamples(1, 0), Import(text).design.DistanceSamples(1, 0)) << u.power;
  }
}

} // namespace
} // namespace vitraro
