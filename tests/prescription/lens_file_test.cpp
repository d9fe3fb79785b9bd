#include "prescription/lens_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch.h"
#include "support/utf16_bytes.h"

namespace vitraro {
namespace {

std::string Fixture(const std::string& name) {
  return testing::ReadFile(std::string(VITRARO_TEST_DATA) + "/prescription/lenses/" + name);
}

using testing::Utf16Bytes;

// A lens file of the given surface blocks after an object at infinity, one
// wavelength, and an image surface.
std::string Lens(const std::string& surfaces, const std::string& header = "") {
  return "MODE SEQ\nUNIT MM X W X CM MR CPMM\nENPD 10\nWAVM 1 0.5875618 1\nPWAV 1\n" + header +
         "SURF 0\n  TYPE STANDARD\n  CURV 0\n  DISZ INFINITY\n" + surfaces + "SURF 9\n  CURV 0\n  DISZ 0\n";
}

std::string Numbered(std::string text) {
  // The image surface's number follows the last one given.
  std::size_t surfaces = 0;
  for (std::size_t at = text.find("SURF "); at != std::string::npos; at = text.find("SURF ", at + 1)) ++surfaces;
  const std::size_t image = text.rfind("SURF 9");
  text.replace(image, 6, "SURF " + std::to_string(surfaces - 1));
  return text;
}

const char* kSinglet = "SURF 1\n  STOP\n  CURV 0.05\n  DISZ 4\n  GLAS ___BLANK 1 0 1.5 60 0 0 0 0 0 0\n"
                       "SURF 2\n  CURV -0.05\n  DISZ 20\n";

TEST(LensFile, ReadsThePublishedLensInEveryEncoding) {
  const std::string utf8 = Fixture("edmund_49_847.zmx");
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, Utf16Bytes(utf8, ByteOrder::LittleEndian),
                                   Utf16Bytes(utf8, ByteOrder::BigEndian)}) {
    const LensFile f = ReadLensFile(bytes);
    EXPECT_EQ(f.name, "Plano-convex lens 25.4 mm dia. x 25.4 mm FL, N-SF11");
    EXPECT_EQ(f.unit, "MM");
    ASSERT_EQ(f.surfaces.size(), 4u);
    EXPECT_TRUE(f.surfaces[0].infinite);
    EXPECT_NEAR(1 / static_cast<double>(f.surfaces[1].curvature), 19.93, 1e-12);
    EXPECT_EQ(f.surfaces[1].thickness, 7);
    ASSERT_TRUE(f.surfaces[1].glass);
    EXPECT_TRUE(f.surfaces[1].glass->model);
    EXPECT_EQ(f.surfaces[1].glass->nd, 1.78472);
    EXPECT_EQ(f.surfaces[1].glass->vd, 25.68);
    EXPECT_TRUE(f.surfaces[1].stop);
    EXPECT_EQ(f.surfaces[2].curvature, 0);
    EXPECT_FALSE(f.surfaces[2].glass);
    EXPECT_EQ(f.surfaces[2].thickness, 21.48L);
    // Three wavelengths in use (FTYP), not the fourth that is listed.
    EXPECT_EQ(f.wavelengths, (std::vector<long double>{0.4861327L, 0.5875618L, 0.6562725L}));
    EXPECT_EQ(f.primary, 1);
    EXPECT_EQ(f.aperture, LensFileAperture::EntrancePupilDiameter);
    EXPECT_EQ(f.apertureValue, 22.86);
    EXPECT_EQ(f.fieldKind, LensFileField::Angle);
    EXPECT_EQ(f.field, 10);
  }
}

TEST(LensFile, ReadsTheSystemSettings) {
  struct Case {
    std::string header;
    LensFileAperture aperture;
    double value;
    LensFileField field;
    double largest;
    std::vector<double> fields; // each point's distance from the axis, in order
  } cases[] = {
      {"FNUM 4.5 0\nFTYP 1 0 2 1\nYFLN 0 -3\nXFLN 0 4\n",
       LensFileAperture::FNumber,
       4.5,
       LensFileField::ObjectHeight,
       5,
       {0, 5}},
      // The count of FTYP: the second point's YFLN is not in use.
      {"OBNA 0.1\nFTYP 2 0 1 1\nYFLN 3 7\n",
       LensFileAperture::ObjectNA,
       0.1,
       LensFileField::ParaxialImageHeight,
       3,
       {3}},
      {"FLOA\nFTYP 3 0 3 1 0 0 0 1\nYFLN 0 2 6\n",
       LensFileAperture::StopDiameter,
       10,
       LensFileField::RealImageHeight,
       6,
       {0, 2, 6}},
      // No count: every point the lines give, the largest not the last.
      {"YFLN 0 10 7\n", LensFileAperture::EntrancePupilDiameter, 10, LensFileField::Angle, 10, {0, 10, 7}},
  };
  for (const Case& c : cases) {
    const LensFile f = ReadLensFile(Numbered(Lens(kSinglet, c.header)));
    EXPECT_EQ(f.aperture, c.aperture) << c.header;
    if (c.aperture != LensFileAperture::StopDiameter) {
      EXPECT_EQ(f.apertureValue, c.value) << c.header;
    }
    EXPECT_EQ(f.fieldKind, c.field) << c.header;
    EXPECT_EQ(f.field, c.largest) << c.header;
    EXPECT_EQ(f.fields, c.fields) << c.header;
  }
  // Units, the older wavelength line and its primary, CR LF lines.
  const LensFile inches = ReadLensFile(
      "MODE SEQ\r\nUNIT IN\r\nWAVL 0.48 0.55 0.65\r\nPWAV 3\r\nSURF 0\r\n DISZ 100\r\n" + std::string(kSinglet) +
      "SURF 3\r\n");
  EXPECT_EQ(inches.unitMetres, 0.0254L);
  EXPECT_EQ(inches.wavelengths.size(), 3u);
  EXPECT_EQ(inches.primary, 2);
  EXPECT_FALSE(inches.surfaces[0].infinite);
  EXPECT_EQ(inches.surfaces[0].thickness, 100);
  EXPECT_EQ(inches.aperture, LensFileAperture::None);
}

TEST(LensFile, KeepsTheAsphereAndTheConicForTheirNote) {
  const LensFile f = ReadLensFile(Numbered(
      Lens("SURF 1\n  TYPE EVENASPH\n  CURV 0.05\n  PARM 1 0\n  PARM 2 1E-5\n  CONI -0.6\n  DISZ 4\n"
           "  GLAS N-BK7 0 0 1.5 40 0 0 0 0 0 0\nSURF 2\n  TYPE STANDARD\n  PARM 2 1\n  CURV -0.05\n  DISZ 20\n")));
  EXPECT_TRUE(f.surfaces[1].aspheric);
  EXPECT_EQ(f.surfaces[1].conic, -0.6);
  EXPECT_FALSE(f.surfaces[2].aspheric); // a standard surface's parameters shape nothing
  ASSERT_TRUE(f.surfaces[1].glass);
  EXPECT_EQ(f.surfaces[1].glass->name, "N-BK7");
  EXPECT_FALSE(f.surfaces[1].glass->model); // a catalogue glass: its nd and vd are placeholders
}

TEST(LensFile, RefusesWhatIsNoRefractingCentredSystemNamingTheSurface) {
  const std::string cases[][2] = {
      {"SURF 1\n  CURV 0.01\n  DISZ -20\n  GLAS MIRROR 0 0 1.5 40\nSURF 2\n", "surface 1 is a mirror"},
      {"SURF 1\n  DISZ 1\nSURF 2\n  TYPE COORDBRK\n  PARM 3 45\nSURF 3\n", "surface 2 is a coordinate break"},
      {"SURF 1\n  TYPE NONSEQCO\nSURF 2\n", "surface 1 is a non-sequential component"},
      {"SURF 1\n  TYPE GRADIENT5\n  DISZ 3\nSURF 2\n", "surface 1 is a gradient-index surface"},
      {"SURF 1\n  TYPE GRINSUR\nSURF 2\n", "surface 1 is a gradient-index surface"},
      {"SURF 1\n  TYPE TOROIDAL\nSURF 2\n", "surface 1 is of TYPE 'TOROIDAL'"},
  };
  for (const auto& [surfaces, message] : cases) {
    try {
      ReadLensFile(Numbered(Lens(surfaces)));
      ADD_FAILURE() << surfaces << " was read";
    } catch (const UserError& e) {
      EXPECT_EQ(e.Kind(), UserErrorKind::LensFile);
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(LensFile, RefusesWhatItCannotReadNamingTheLine) {
  const std::string cases[][2] = {
      {"MODE NSC\nSURF 0\nSURF 1\nSURF 2\n", "line 1: the system is non-sequential (MODE NSC)"},
      {"UNIT FT\n", "line 1: the lens unit 'FT' is none of MM, CM, IN, M"},
      {"SURF 0\n CURV 1.5.2\n", "line 2: '1.5.2' is not a number"},
      {"SURF 0\n DISZ\n", "line 2: DISZ lacks its value 1"},
      {"SURF 0\nSURF 2\n", "line 2: SURF 2 is not surface 1"},
      {"SURF 0\nSURF 1\n GLAS X 2 1\nSURF 2\n", "surface 1 takes its glass from surface 1"},
      {"SURF 0\nSURF 1\n GLAS ___BLANK 1 0 0.5 60\nSURF 2\n", "line 3: the model glass of surface 1 has nd '0.5'"},
      {"SURF 0\nSURF 1\nSURF 2\nWAVM 2 0.5 1\nFTYP 0 0 1 2\n", "wavelength 1 of 2 is not given"},
      {"PWAV 4\nWAVL 0.5 0.6\nSURF 0\nSURF 1\nSURF 2\n", "the primary wavelength (PWAV 4) is not one of the 2"},
      {"SURF 0\nSURF 1\n", "holds 2 surfaces"},
      {"SURF 0\nSURF 1\n STOP\nSURF 2\n STOP\nSURF 3\n", "line 5: surface 2 is a second stop: surface 1 is the stop already"},
      {"SURF 0\nSURF 1\n DISZ INFINITY\nSURF 2\nSURF 3\n", "surface 1 is followed by an infinite distance"},
      {std::string("SURF 0\0", 7), "holds a NUL byte at byte 7"},
      {"\xFF\xFE\x53", "is UTF-16 of an odd number of bytes"},
      {std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "broken surrogate pair at byte 2"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ReadLensFile(text);
      ADD_FAILURE() << text << " was read";
    } catch (const UserError& e) {
      EXPECT_EQ(e.Kind(), UserErrorKind::LensFile);
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

// UTF-16 beyond ASCII: a surrogate pair is one character; a surrogate
// standing alone, or a NUL character, is refused at the file's byte (counted
// from 0, the mark included) where it stands, whichever comes first.
TEST(LensFile, ReadsUtf16CharactersAndRefusesBrokenOnes) {
  struct Case {
    std::u16string units;
    const char* text;    // the UTF-8 text, or null when refused
    const char* message; // the refusal
  };
  const Case cases[] = {
      {u"A\xD83D\xDE00z\x00E9", "A\xF0\x9F\x98\x80z\xC3\xA9", nullptr},
      {u"AB\xDC00", nullptr, "is UTF-16 with a broken surrogate pair at byte 6"},
      {u"A\xD800", nullptr, "is UTF-16 with a broken surrogate pair at byte 4"},
      {u"\xD800\xD800\xDC00", nullptr, "is UTF-16 with a broken surrogate pair at byte 2"},
      {std::u16string(u"A\0B", 3), nullptr, "holds a NUL character at byte 4: it is not a lens file"},
      {std::u16string(u"\0\xD800", 2), nullptr, "holds a NUL character at byte 2: it is not a lens file"},
  };
  for (const Case& c : cases) {
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
      const std::string bytes = Utf16Bytes(c.units, order);
      try {
        const std::string text = LensFileText(bytes);
        EXPECT_TRUE(c.text && text == c.text) << c.message << ": read as " << text;
      } catch (const UserError& e) {
        EXPECT_EQ(e.Kind(), UserErrorKind::LensFile);
        EXPECT_EQ(c.message ? std::string(c.message) : "", e.what());
      }
    }
  }
  try {
    LensFileText("\xFE\xFFz");
    ADD_FAILURE() << "an odd byte was read";
  } catch (const UserError& e) {
    EXPECT_EQ(e.Kind(), UserErrorKind::LensFile);
    EXPECT_EQ(std::string(e.what()), "is UTF-16 of an odd number of bytes: the file is cut short");
  }
}

// A file that is not UTF-8 is Latin-1, as lens vendors write the names and
// notes of their files; UTF-8 is taken as it is.
TEST(LensFile, ReadsLatin1WhereTheBytesAreNoUtf8) {
  const std::string singlet = Numbered(Lens(kSinglet));
  for (const auto& [name, read] : {std::pair<std::string, std::string>{"AL1815-C \xD8"
                                                                       "18 mm, 10\xB0",
                                                                       "AL1815-C \xC3\x98"
                                                                       "18 mm, 10\xC2\xB0"},
                                   {"AL1815-C \xC3\x98"
                                    "18 mm",
                                    "AL1815-C \xC3\x98"
                                    "18 mm"}}) {
    std::string bytes = "NAME " + name;
    bytes += "\n";
    bytes += singlet;
    const LensFile f = ReadLensFile(bytes);
    EXPECT_EQ(f.name, read);
    EXPECT_EQ(f.surfaces.size(), 4u);
  }
}

TEST(LensFile, TakesAPickedUpGlassFromItsSurface) {
  const LensFile f = ReadLensFile(
      Numbered(Lens("SURF 1\n  CURV 0.05\n  DISZ 4\n  GLAS ___BLANK 1 0 1.62 36.4\nSURF 2\n  DISZ 5\n"
                    "SURF 3\n  CURV 0.05\n  DISZ 4\n  GLAS ___BLANK 2 1 1.5 40\nSURF 4\n  DISZ 20\n")));
  ASSERT_TRUE(f.surfaces[3].glass);
  EXPECT_TRUE(f.surfaces[3].glass->model);
  EXPECT_EQ(f.surfaces[3].glass->nd, 1.62);
  EXPECT_EQ(f.surfaces[3].glass->vd, 36.4);
}

} // namespace
} // namespace vitraro
