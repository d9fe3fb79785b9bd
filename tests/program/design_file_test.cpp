#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/save_load.h"
#include "files/design_file.h"
#include "program/fatal.h"
#include "program/program.h"
#include "support/dialogue.h"
#include "support/lenses.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;
using testing::ScreenText;
using testing::SizeNewDesign;
using testing::WriteFile;

constexpr Double kAir = 1.0003f;
constexpr Double kWater = 1.3333334f;

// Lines joined with CR LF, the last one included.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The one-element example: surfaces .05 and -.05, thickness .003, glass 1.5,
// one wavelength typed as 5.5E-07, media left at air.
const std::string kExample = Lines({"1,3,2,1,3,1,0", "1", ".05", "1", "-.05", "1", ".003", "1.000300049781799", "1.5",
                                    "1.000300049781799", ".00000055"});

void MakeExample(Design& d) { d = testing::Singlet(1.5, 0.05, -0.05, 0.003); }

// The value a number comes back as from the design file: the DOUBLE nearest
// to its written digits.
Double AsWritten(Double x) {
  std::string text = WriteForm(x);
  for (char& c : text)
    if (c == 'D') c = 'E';
  return std::strtod(text.c_str(), nullptr);
}

// The files of a directory, by name.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The header line a save writes for the counts derived from an element
// count, with one wavelength and option 0.
std::string HeaderOf(const Design& model) {
  return Lines({WriteForm(model.ElementCount) + "," + WriteForm(model.MatrixCount) + "," +
                WriteForm(model.SurfaceCount) + "," + WriteForm(model.DistanceCount) + "," +
                WriteForm(model.MediumCount) + ",1,0"});
}

class DesignFileTest : public ::testing::Test {
protected:
  ScriptedTerminal keys;
  Session s{keys};
  Design& d = s.design;
  ScratchDirectory dir;
  std::string lastError;

  void Save(const std::string& path) {
    keys.Answer({path});
    SaveDesign(s);
  }
  // A whole run: old data from the file, then the menu answers, then Quit.
  int RunWithOldData(const std::string& path, std::initializer_list<std::string_view> menu = {}) {
    keys.Answer({"y", path}).Answer(menu).Answer({"12"});
    return RunProgram(s, lastError);
  }
  // A whole run that must end at start-up with the fatal display.
  int RunToFatalError(const std::string& path) {
    keys.Answer({"y", path}).Press(' ');
    return RunProgram(s, lastError);
  }
  // The menu alone on the design in hand, on the keys scripted so far.
  void RunMenu() {
    try {
      MainMenu(s);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
  }
};

TEST_F(DesignFileTest, TheOneElementExampleIsWrittenByteForByte) {
  MakeExample(d);
  s.console.PrintLine("         Selection: 8");
  Save(dir / "lens.dat");
  EXPECT_EQ(ReadFile(dir / "lens.dat"), kExample);
  // The prompt stands at the cursor, below what was on the screen.
  EXPECT_EQ(s.console.screen().TrimmedRow(1), "         Selection: 8");
  EXPECT_EQ(s.console.screen().TrimmedRow(2), "Name of file in which to store data: " + dir / "lens.dat");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"lens.dat"});
}

TEST_F(DesignFileTest, TheExampleLoadsThroughStartUpAndSavesAgainUnchanged) {
  WriteFile(dir / "lens.dat", kExample);
  EXPECT_EQ(RunWithOldData(dir / "lens.dat", {"8", dir / "again.dat"}), 0) << lastError;
  EXPECT_EQ(ReadFile(dir / "again.dat"), kExample);
  EXPECT_EQ(d.ElementCount, 1);
  EXPECT_EQ(d.CurvatureSamples(1, 0), 0.05);
  EXPECT_EQ(d.CurvatureSamples(2, 0), -0.05);
  EXPECT_EQ(d.DistanceSamples(1, 0), 0.003);
  // Air comes back as the DOUBLE nearest its 16 digits, not as the SINGLE.
  EXPECT_EQ(d.RefractiveIndex(0, 1), 1.000300049781799);
  EXPECT_NE(d.RefractiveIndex(0, 1), kAir);
  EXPECT_EQ(d.RefractiveIndex(1, 1), 1.5);
  EXPECT_EQ(d.RefractiveIndex(2, 1), 1.000300049781799);
  EXPECT_EQ(d.Wavelength(1), 5.5E-07);
}

TEST_F(DesignFileTest, AFileWithoutItsLastLineEndIsReadCompletely) {
  WriteFile(dir / "lens.dat", kExample.substr(0, kExample.size() - 2));
  EXPECT_EQ(RunWithOldData(dir / "lens.dat", {"8", dir / "again.dat"}), 0) << lastError;
  EXPECT_EQ(d.Wavelength(1), 5.5E-07);
  EXPECT_EQ(ReadFile(dir / "again.dat"), kExample);
}

TEST_F(DesignFileTest, AFileOneNumberShortEndsTheProgram) {
  const std::string shortFile = kExample.substr(0, kExample.rfind(".00000055"));
  WriteFile(dir / "lens.dat", shortFile);
  EXPECT_EQ(RunToFatalError(dir / "lens.dat"), 1);
  EXPECT_TRUE(lastError.starts_with("Input past end of file in module VITRARO  at address ")) << lastError;
  // The design is read after the screen is cleared for the sized tables.
  EXPECT_EQ(ScreenText(s.console.screen()), "\n" + lastError + "\n\nHit any key to return to system");
  EXPECT_FALSE(s.files.IsOpen(1));
}

// Designs of every kind of content, each saved, loaded through start-up and
// saved again.
struct RoundTrip {
  const char* name;
  std::function<void(Design&)> make;
};
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

void TwoElementsOneVariedOver101(Design& d) {
  SizeNewDesign(d, 2, 1);
  d.VariedCount = 1;
  d.CurvatureSampleCount(3) = 101;
  for (int k = 0; k <= 100; ++k) d.CurvatureSamples(3, k) = StoreDouble(Divide(Extended(k), 3) - 7);
  d.CurvatureSamples(1, 0) = 0.0125;
  d.CurvatureSamples(2, 0) = -1.0 / 7;
  d.CurvatureSamples(4, 0) = 1E-20;
  d.DistanceSamples(1, 0) = 0.003;
  d.DistanceSamples(2, 0) = 12345678901234567.0;
  d.DistanceSamples(3, 0) = 0.004;
  d.RefractiveIndex(1, 1) = 1.5168;
  d.RefractiveIndex(2, 1) = kWater;
  d.RefractiveIndex(3, 1) = 1.7847;
  d.Wavelength(1) = StoreDouble(Extended(656.3f) * 1E-9L);
  // Left by earlier dialogues, never stored: samples beyond the count, steps.
  d.CurvatureSamples(1, 5) = 9;
  d.CurvatureStep(3) = 0.25f;
}

void ThreeElementsThreeVariedThreeWavelengths(Design& d) {
  SizeNewDesign(d, 3, 3);
  d.VariedCount = 3;
  d.CurvatureSampleCount(2) = 11;
  d.DistanceSampleCount(3) = 11;
  d.DistanceSampleCount(4) = 11;
  for (int k = 0; k <= 10; ++k) {
    d.CurvatureSamples(2, k) = 0.1 * k - 0.5;
    d.DistanceSamples(3, k) = 0.002 + 0.0001f * k;
    d.DistanceSamples(4, k) = 1.0 / (k + 1);
  }
  const Single glass[] = {1.5168f, 1.5224f, 1.5143f};
  for (int w = 1; w <= 3; ++w) {
    d.Wavelength(w) = StoreDouble(Extended(std::array{656.3f, 589.3f, 486.1f}[w - 1]) * 1E-9L);
    d.RefractiveIndex(0, w) = kWater; // the input medium is water
    d.RefractiveIndex(1, w) = glass[w - 1];
    d.RefractiveIndex(2, w) = 1.33f; // a typed medium
    d.RefractiveIndex(3, w) = 1.7847 + w * 1E-17;
    d.RefractiveIndex(4, w) = 1;
    d.RefractiveIndex(5, w) = -2.5;
  }
  for (int slot = 1; slot <= 6; ++slot) d.CurvatureSamples(slot, 0) = slot * 0.01 - 0.03;
  d.Wavelength(2) = 5.5E-07; // typed
}

void NonWholeElementCount(Design& d) {
  SizeNewDesign(d, 1.5f, 2);
  d.CurvatureSamples(3, 0) = 0.3;
  d.DistanceSamples(2, 0) = 0.02;
  d.Wavelength(1) = 5E-07;
  d.Wavelength(2) = 6E-07;
}

void FortyElements(Design& d) {
  SizeNewDesign(d, 40, 1);
  for (int slot = 1; slot <= 80; ++slot) d.CurvatureSamples(slot, 0) = slot * 0.001;
  d.CurvatureSampleCount(80) = 101;
  for (int k = 0; k <= 100; ++k) d.CurvatureSamples(80, k) = k;
  d.VariedCount = 1;
  d.Wavelength(1) = 5E-07;
}

class DesignRoundTrip : public DesignFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(DesignRoundTrip, SaveLoadSaveGivesTheSameBytesAndTheSameDesign) {
  Design original;
  GetParam().make(original);
  GetParam().make(d);
  Save(dir / "first.dat");
  const std::string first = ReadFile(dir / "first.dat");

  Session loaded{keys};
  keys.Answer({"y", dir / "first.dat", "8", dir / "second.dat", "12"});
  ASSERT_EQ(RunProgram(loaded, lastError), 0) << lastError;
  EXPECT_EQ(ReadFile(dir / "second.dat"), first);

  const Design& e = loaded.design;
  EXPECT_EQ(e.ElementCount, original.ElementCount);
  EXPECT_EQ(e.SurfaceCount, original.SurfaceCount);
  EXPECT_EQ(e.DistanceCount, original.DistanceCount);
  EXPECT_EQ(e.MediumCount, original.MediumCount);
  EXPECT_EQ(e.MatrixCount, original.MatrixCount);
  EXPECT_EQ(e.WavelengthCount, original.WavelengthCount);
  EXPECT_EQ(e.VariedCount, original.VariedCount);
  for (Single slot = 1; slot <= original.SurfaceCount; ++slot) {
    ASSERT_EQ(e.CurvatureSampleCount(slot), original.CurvatureSampleCount(slot)) << slot;
    for (int k = 0; k < original.CurvatureSampleCount(slot); ++k)
      EXPECT_EQ(e.CurvatureSamples(slot, k), AsWritten(original.CurvatureSamples(slot, k))) << slot << "," << k;
    EXPECT_EQ(e.CurvatureStep(slot), 0);
  }
  for (Single slot = 1; slot <= original.DistanceCount; ++slot) {
    ASSERT_EQ(e.DistanceSampleCount(slot), original.DistanceSampleCount(slot)) << slot;
    for (int k = 0; k < original.DistanceSampleCount(slot); ++k)
      EXPECT_EQ(e.DistanceSamples(slot, k), AsWritten(original.DistanceSamples(slot, k))) << slot << "," << k;
    EXPECT_EQ(e.DistanceStep(slot), 0);
  }
  EXPECT_EQ(e.CurvatureSamples(1, 5), 0); // beyond the sample count: not stored
  for (Single m = 0; m <= original.MediumCount - 1; ++m)
    for (Single w = 1; w <= original.WavelengthCount; ++w)
      EXPECT_EQ(e.RefractiveIndex(m, w), AsWritten(original.RefractiveIndex(m, w))) << m << "," << w;
  for (Single w = 1; w <= original.WavelengthCount; ++w)
    EXPECT_EQ(e.Wavelength(w), AsWritten(original.Wavelength(w))) << w;
  EXPECT_EQ(e.InputRayAngle, 0);
  EXPECT_EQ(e.InputRayHeight, 0);
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignRoundTrip,
                         ::testing::Values(RoundTrip{"TwoElementsOneVariedOver101", TwoElementsOneVariedOver101},
                                           RoundTrip{"ThreeElementsThreeVariedThreeWavelengths",
                                                     ThreeElementsThreeVariedThreeWavelengths},
                                           RoundTrip{"NonWholeElementCount", NonWholeElementCount},
                                           RoundTrip{"FortyElements", FortyElements}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DesignFileTest, TheFileHoldsSixteenDigitsAndReadsBackToTheNearestDouble) {
  SizeNewDesign(d, 1, 2);
  d.VariedCount = 2;
  d.CurvatureSampleCount(1) = 11;
  for (int k = 0; k <= 10; ++k) d.CurvatureSamples(1, k) = k;
  d.CurvatureSamples(1, 10) = std::nextafter(0.1, 1.0); // needs 17 digits
  d.CurvatureSamples(2, 0) = 1.0 / 3;
  d.RefractiveIndex(1, 1) = kWater;
  d.Wavelength(1) = StoreDouble(Extended(656.3f) * 1E-9L); // a preset
  d.Wavelength(2) = 5.5E-07;                               // typed
  Save(dir / "lens.dat");
  const std::string text = ReadFile(dir / "lens.dat");
  EXPECT_EQ(text, Lines({"1,3,2,1,3,2,2",
                         "11",
                         "0",
                         "1",
                         "2",
                         "3",
                         "4",
                         "5",
                         "6",
                         "7",
                         "8",
                         "9",
                         ".1",
                         "1",
                         ".3333333333333333",
                         "1",
                         "0",
                         "1.000300049781799",
                         "1.000300049781799",
                         "1.333333373069763",
                         "0",
                         "1.000300049781799",
                         "1.000300049781799",
                         "6.562999877929688D-07",
                         ".00000055"}));

  keys.Answer({"y", dir / "lens.dat", "12"});
  Session loaded{keys};
  ASSERT_EQ(RunProgram(loaded, lastError), 0) << lastError;
  const Design& e = loaded.design;
  EXPECT_EQ(e.CurvatureSamples(1, 10), 0.1); // one binary digit off the saved value
  EXPECT_NE(e.CurvatureSamples(1, 10), d.CurvatureSamples(1, 10));
  EXPECT_EQ(e.CurvatureSamples(2, 0), 0.3333333333333333);
  EXPECT_EQ(e.RefractiveIndex(1, 1), 1.333333373069763);
  EXPECT_EQ(e.Wavelength(1), 6.562999877929688E-07);
  EXPECT_EQ(e.Wavelength(2), 5.5E-07);
  EXPECT_EQ(e.CurvatureSampleCount(1), 11);
}

// Hand-edited files the design cannot take: refused with the line and what
// is wrong, before anything is sized from them or stored.
struct Refused {
  const char* name;
  std::string file;
  const char* message;
  bool sized; // the tables were sized before the fault was met
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedDesignFile : public DesignFileTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedDesignFile, EndsTheProgramNamingTheLine) {
  WriteFile(dir / "lens.dat", GetParam().file);
  EXPECT_EQ(RunToFatalError(dir / "lens.dat"), 1);
  EXPECT_TRUE(lastError.starts_with(std::string(GetParam().message) + " in module VITRARO  at address ")) << lastError;
  EXPECT_EQ(d.CurvatureSamples.Exists(), GetParam().sized);
  EXPECT_TRUE(keys.EverShowed("Hit any key to return to system"));
  EXPECT_FALSE(s.files.IsOpen(1));
}

const std::string kBody = Lines({"1", ".05", "1", "-.05", "1", ".003", "1", "1.5", "1", ".00000055"});

INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedDesignFile,
    ::testing::Values(
        Refused{"ElementsAboveTheTables", Lines({"41,163,82,81,83,1,0"}),
                "Design file line 1: element count 41 is outside .25 to 40.25", false},
        Refused{"NoElements", Lines({"0,-1,0,-1,1,1,0"}), "Design file line 1: element count 0 is outside .25 to 40.25",
                false},
        Refused{"NegativeElements", Lines({"-2,-9,-4,-5,-3,1,0"}),
                "Design file line 1: element count -2 is outside .25 to 40.25", false},
        Refused{"ElementsTooLargeForASingle", Lines({"1E+39,3,2,1,3,1,0"}),
                "Design file line 1: element count is too large", false},
        Refused{"MatrixCount", Lines({"2,6,4,3,5,1,0"}),
                "Design file line 1: matrix count 6 should be 7 for element count 2", false},
        Refused{"SurfaceCount", Lines({"2,7,5,3,5,1,0"}),
                "Design file line 1: surface count 5 should be 4 for element count 2", false},
        Refused{"DistanceCount", Lines({"1,3,2,2,3,1,0"}),
                "Design file line 1: distance count 2 should be 1 for element count 1", false},
        Refused{"MediumCount", Lines({"1.5,5,3,2,3,1,0"}),
                "Design file line 1: medium count 3 should be 4 for element count 1.5", false},
        Refused{"NoWavelength", Lines({"1,3,2,1,3,0,0"}), "Design file line 1: wavelength count 0 is outside 1 to 3",
                false},
        Refused{"FourWavelengths", Lines({"1,3,2,1,3,4,0"}), "Design file line 1: wavelength count 4 is outside 1 to 3",
                false},
        Refused{"OptionFour", Lines({"1,3,2,1,3,1,4"}), "Design file line 1: option 4 is outside 0 to 3", false},
        Refused{"NegativeOption", Lines({"1,3,2,1,3,1,-1"}), "Design file line 1: option -1 is outside 0 to 3", false},
        Refused{"CountsOnLinesOfTheirOwn", Lines({"1", "3", "2", "1", "3", "1", "7"}),
                "Design file line 7: option 7 is outside 0 to 3", false},
        Refused{"SampleCountAbove101", Lines({"1,3,2,1,3,1,0", "1", ".05", "102"}),
                "Design file line 4: sample count 102 is outside 1 to 101", true},
        Refused{"SampleCountOnAnEmptyLine", Lines({"1,3,2,1,3,1,0", ""}) + kBody,
                "Design file line 2: sample count 0 is outside 1 to 101", true},
        Refused{"SampleCountBeyondAnInteger", Lines({"1,3,2,1,3,1,0", "40000"}),
                "Design file line 2: sample count is too large", true},
        Refused{"NegativeDistanceSampleCount", Lines({"1,3,2,1,3,1,0", "1", ".05", "1", "-.05", "-3"}),
                "Design file line 6: sample count -3 is outside 1 to 101", true},
        Refused{"AValueBeyondADouble", Lines({"1,3,2,1,3,1,0", "1", "1D+999"}),
                "Design file line 3: curvature is too large", true}),
    [](const auto& test) { return std::string(test.param.name); });

// The element counts the header accepts are exactly those the tables can be
// sized for.
TEST_F(DesignFileTest, TheElementCountLimitsAreThoseOfTheTables) {
  const struct {
    Single elements;
    bool fits;
  } cases[] = {{0.25f, true}, {40.25f, true}, {0.2499f, false}, {40.2501f, false}};
  for (const auto& c : cases) {
    Design model;
    model.ElementCount = c.elements;
    DeriveCounts(model);
    bool sized = true;
    try {
      SizeSampleTables(model, DesignSource::File);
    } catch (const RunTimeError& error) {
      sized = false;
      EXPECT_EQ(error.Kind(), ErrorKind::SubscriptOutOfRange) << error.Message();
    }
    EXPECT_EQ(sized, c.fits) << c.elements;

    WriteFile(dir / "header.dat", HeaderOf(model));
    Session header{keys};
    header.DesignFileName = dir / "header.dat";
    bool accepted = true;
    try {
      ReadDesignHeader(header.DesignFileName, header.design);
    } catch (const RunTimeError& error) {
      accepted = false;
      EXPECT_TRUE(error.Message().starts_with("Design file line 1: element count ")) << error.Message();
      EXPECT_EQ(error.Kind(), ErrorKind::DesignFileRefusal) << error.Message();
    }
    EXPECT_EQ(accepted, c.fits) << c.elements;
  }
}

// A non-whole element count and its derived counts go through their 7-digit
// texts; the header a save writes is always taken back.
TEST_F(DesignFileTest, HeadersOfNonWholeElementCountsReadBack) {
  int refused = 0;
  for (Single elements = 0.25f; elements <= 40.25f; elements += 0.00731f) {
    Design model;
    model.ElementCount = elements;
    DeriveCounts(model);
    WriteFile(dir / "header.dat", HeaderOf(model));
    Session header{keys};
    header.DesignFileName = dir / "header.dat";
    try {
      ReadDesignHeader(header.DesignFileName, header.design);
    } catch (const RunTimeError& error) {
      if (++refused < 5) ADD_FAILURE() << error.Message();
    }
  }
  EXPECT_EQ(refused, 0);
  // 1.00003 elements: the matrix count's text 3.00012 is not 4 x 1.00003 - 1
  // in single precision once 1.00003 has come back from its text.
  WriteFile(dir / "header.dat", Lines({"1.00003,3.00012,2.00006,1.00006,3.00006,1,0"}));
  Session header{keys};
  header.DesignFileName = dir / "header.dat";
  EXPECT_NO_THROW(ReadDesignHeader(header.DesignFileName, header.design));
  // A count that does not follow the element count is still refused.
  WriteFile(dir / "header.dat", Lines({"1.00003,3.0002,2.00006,1.00006,3.00006,1,0"}));
  EXPECT_THROW(ReadDesignHeader(header.DesignFileName, header.design), RunTimeError);
}

// The tables are sized from the header read first; a file whose header has
// changed by the time the whole design is read is not read into them.
TEST_F(DesignFileTest, AHeaderChangedSinceItWasReadIsRefused) {
  SizeNewDesign(d, 1, 1);
  WriteFile(dir / "lens.dat", Lines({"2,7,4,3,5,1,0"}));
  s.DesignFileName = dir / "lens.dat";
  try {
    LoadDesign(s);
    ADD_FAILURE() << "loaded";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Message(), "Design file line 1: the header changed while the design was loaded");
  }
  EXPECT_EQ(d.ElementCount, 1);
}

// A save that fails leaves the old file as it was and, through the menu's
// recovery, the design in memory.
struct FailedSave {
  const char* name;
  std::string target;  // relative names are in the scratch directory
  const char* message; // "" when the message is not pinned
  bool limitFileSize;  // a file-size limit below the design's size
};
void PrintTo(const FailedSave& c, std::ostream* os) { *os << c.name; }

class FailedDesignSave : public DesignFileTest, public ::testing::WithParamInterface<FailedSave> {
protected:
  std::string Target() const {
    const std::string& t = GetParam().target;
    return t.starts_with("/") ? t : dir / t;
  }
};

TEST_P(FailedDesignSave, KeepsTheOldFileAndTheDesign) {
  TwoElementsOneVariedOver101(d);
  Save(dir / "reference.dat");
  const std::string reference = ReadFile(dir / "reference.dat");
  const bool oldFileHere = !GetParam().target.starts_with("/");
  if (oldFileHere) WriteFile(Target(), kExample);
  // What stands under the name now (a device such as /dev/full is not read).
  auto contents = [&] { return std::filesystem::is_regular_file(Target()) ? ReadFile(Target()) : "(not a file)"; };
  const std::string before = contents();
  const auto entries = Entries(dir.path());

  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  if (GetParam().limitFileSize) {
    struct rlimit small = saved;
    small.rlim_cur = 600; // the design needs about 2 kB
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  keys.Answer({"8", Target()}).Press(' ').Answer({"12"}); // a key for the error's wait
  RunMenu();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  const std::string pinned = GetParam().message;
  EXPECT_TRUE(keys.EverShowed(pinned + (pinned.empty() ? "" : " ") + "in module VITRARO  at address "));
  EXPECT_TRUE(keys.EverShowed("Hit any key to return to menu"));
  EXPECT_EQ(contents(), before);
  EXPECT_EQ(Entries(dir.path()), entries); // nothing left beside it
  EXPECT_FALSE(s.files.IsOpen(1));
  Save(dir / "after.dat");
  EXPECT_EQ(ReadFile(dir / "after.dat"), reference);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedDesignSave,
    ::testing::Values(FailedSave{"MissingDirectory", "no/such/dir/lens.dat", "Path not found", false},
                      FailedSave{"DiskFull", "/dev/full", "Disk full", false},
                      FailedSave{"FileSizeLimit", "lens.dat", "Disk full", true},
                      FailedSave{"ReadOnlySys", "/sys/vitraro-lens.dat", "Path/File access error", false},
                      FailedSave{"ReadOnlyProcFile", "/proc/version", "", false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vitraro
