#include <gtest/gtest.h>

#include <functional>

#include "commands/command_support.h"
#include "console/scripted_terminal.h"
#include "dialogue/focal_run.h"
#include "optics/optics_support.h"

namespace vitraro {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::RunCommand;

// A varied surface ('S') or distance ('D') and its sample count.
struct Varied {
  char kind;
  int slot;
  Integer count;
};

class SweepCommandTest : public ::testing::Test {
protected:
  // A design of `elements` elements at `wavelengths` wavelengths, varied as
  // given, saved to the design file.
  Design& Make(Single elements, Single wavelengths, Single option, const std::vector<Varied>& varied) {
    testing::FillLens(d, elements, wavelengths);
    d.VariedCount = option;
    for (const Varied& v : varied) testing::VarySlot(d, v.kind, v.slot, v.count);
    return d;
  }
  void Save() { WriteDesignFile(design, d); }

  // Entry 6 in a scripted dialogue on the saved design, loaded as start-up
  // loads it, the ray typed at the input-ray dialogue: the results file it
  // leaves, and the error line it ends on ("" when none).
  std::string Dialogue(const std::string& angle, const std::string& height, std::string& errorLine) {
    ScriptedTerminal keys;
    Session s{keys};
    LoadDesignFile(design, s.design);
    keys.Answer({angle, height, byDialogue});
    errorLine.clear();
    try {
      CalculateFocalDistance(s);
    } catch (const RunTimeError& error) {
      s.files.CloseAll(); // as the menu's recovery does
      errorLine = ErrorLine(error);
    }
    EXPECT_EQ(keys.KeysLeft(), 0u);
    return ReadFile(byDialogue);
  }

  testing::ScratchDirectory dir;
  Design d;
  std::string design = dir / "design";
  std::string byDialogue = dir / "dialogue results";
  std::string byCommand = dir / "command results";
};

TEST_F(SweepCommandTest, WritesTheDialoguesResultsFileByteForByte) {
  struct Case {
    const char* what;
    Single elements, wavelengths, option;
    std::vector<Varied> varied;
    const char* angle;
    const char* height;
  };
  const Case cases[] = {
      {"option 0, three wavelengths, a slanted ray", 2, 3, 0, {}, ".01", ".002"},
      {"option 1: a varied surface, the thickness behind it skipped, a later spacing",
       3,
       2,
       1,
       {{'S', 2, 101}, {'D', 1, 101}, {'D', 4, 101}},
       "0",
       ".001"},
      {"option 2: surface, distance slot 0 and a thickness, ray typed with blanks",
       2,
       2,
       2,
       {{'S', 1, 11}, {'D', 0, 11}, {'D', 3, 11}},
       " 0 ",
       "1E-3"},
      {"option 3: four parameters at three wavelengths",
       2,
       3,
       3,
       {{'S', 2, 11}, {'D', 1, 11}, {'S', 4, 11}, {'D', 3, 11}},
       "-.002",
       ".0015"},
      {"option 3, nothing varied", 1, 1, 3, {}, "0", ".001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.elements, c.wavelengths, c.option, c.varied);
    d.DistanceSamples(1, 0) = 0; // run as the smallest distance, by both
    if (c.option == 1) d.DistanceSamples(1, 0) = 0.01;
    Save();
    std::string error;
    const std::string expected = Dialogue(c.angle, c.height, error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(expected.empty());

    const auto o = RunCommand({"sweep", design, "--ray", std::string(c.angle) + "," + c.height, "-o", byCommand});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(ReadFile(byCommand) == expected) << "the files differ";

    // To standard output, the same bytes.
    const auto toOut = RunCommand({"sweep", design, "--ray", std::string(c.angle) + "," + c.height, "-o", "-"});
    EXPECT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_TRUE(toOut.out == expected) << "standard output differs";
  }
}

// A run-time error ends the command with the line the dialogue shows, exit
// status 1; the results file keeps the lines written before it, as the
// dialogue leaves it.
TEST_F(SweepCommandTest, ARunTimeErrorGivesTheDialoguesMessageAndKeepsTheLines) {
  struct Case {
    const char* what;
    std::function<void(Design&)> spoil;
    const char* angle;
    const char* height;
    const char* message;
  };
  const Case cases[] = {
      {"a varied surface of value 0 at its sample 7", [](Design& lens) { lens.CurvatureSamples(2, 7) = 0; }, "0",
       ".001", "Division by zero"},
      {"a ray of angle 0 and height 0: 0 / 0", [](Design&) {}, "0", "0", "Overflow"},
      {"a surface value so small that a cell is beyond a DOUBLE",
       [](Design& lens) { lens.CurvatureSamples(2, 50) = 1e-308; }, "0", ".001", "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(2, 2, 1, {{'S', 2, 101}});
    c.spoil(d);
    Save();
    std::string error;
    const std::string expected = Dialogue(c.angle, c.height, error);
    ASSERT_TRUE(error.starts_with(c.message)) << error;

    const auto o = RunCommand({"sweep", design, "--ray", std::string(c.angle) + "," + c.height, "-o", byCommand});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vitraro: " + error + "\n");
    EXPECT_TRUE(ReadFile(byCommand) == expected) << "the files differ";
  }
}

// An index of 0, where the dialogue would offer the index menu (at the first
// wavelength) or stop on a division by zero (at a later one), is refused
// before the results file is opened, naming the medium and the wavelength:
// an existing file keeps its lines.
TEST_F(SweepCommandTest, AZeroIndexIsRefusedBeforeTheResultsFileIsOpened) {
  struct Case {
    Single medium, wavelength;
    const char* message;
  };
  const Case cases[] = {
      {3, 1, "vitraro: index of refraction N(3) is 0: the glass of element 2 has index 0 at wavelength 1 (500 nm)\n"},
      {2, 1,
       "vitraro: index of refraction N(2) is 0: the space after element 1 has index 0 at wavelength 1 (500 nm)\n"},
      {4, 1, "vitraro: index of refraction N(4) is 0: the output medium has index 0 at wavelength 1 (500 nm)\n"},
      {3, 2, "vitraro: index of refraction N(3) is 0: the glass of element 2 has index 0 at wavelength 2 (600 nm)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Make(2, 2, 1, {{'S', 2, 101}});
    d.RefractiveIndex(c.medium, c.wavelength) = 0;
    Save();
    testing::WriteFile(byCommand, "1\r\n");
    const auto o = RunCommand({"sweep", design, "--ray", "0,.001", "-o", byCommand});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, c.message);
    EXPECT_EQ(ReadFile(byCommand), "1\r\n");
  }
}

// Refused inputs: nothing is written.
TEST_F(SweepCommandTest, RefusedInputsWriteNothing) {
  Make(1, 1, 0, {});
  Save();
  std::string text = ReadFile(design);
  testing::WriteFile(dir / "bad design", text.replace(text.find("1,3,2,1,3,1,0"), 13, "1,3,2,1,3,1,7"));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"sweep", dir / "bad design", "--ray", "0,.001", "-o", byCommand},
       1,
       "vitraro: " + dir / "bad design" + ": Design file line 1: option 7 is outside 0 to 3\n"},
      {{"sweep", dir / "missing", "--ray", "0,.001", "-o", byCommand},
       1,
       "vitraro: " + dir / "missing" + ": File not found\n"},
      {{"sweep", design, "--ray", "0 .001", "-o", byCommand},
       2,
       "vitraro: --ray: \"0 .001\": two numbers, ANGLE,HEIGHT, are expected\n"},
      {{"sweep", design, "--ray", "1E+39,0", "-o", byCommand}, 2, "vitraro: --ray: \"1E+39,0\": Overflow\n"},
      {{"sweep", design, "--ray", "0,.001", "-o", "-", "--csv", "-"},
       2,
       "vitraro: --csv: standard output already takes the results file (-o -)\n"},
      {{"sweep", design, "-o", byCommand}, 2, ""},
      {{"sweep", design, "--ray", "0,.001"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1] + " " + (c.arguments.size() > 3 ? c.arguments[3] : ""));
    const auto o = RunCommand(c.arguments);
    EXPECT_EQ(o.status, c.status);
    if (!c.message.empty())
      EXPECT_EQ(o.err, c.message);
    else
      EXPECT_NE(o.err.find("vitraro --help"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(Exists(byCommand));
  }
  // A results file that cannot be created.
  const auto o = RunCommand({"sweep", design, "--ray", "0,.001", "-o", dir / "no such folder/results"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vitraro: " + dir / "no such folder/results" + ": Path not found (there is no folder " +
                       dir / "no such folder" + ")\n");
}

// --csv: the labelled table of what the run wrote, the same as the table
// command gives for the file.
TEST_F(SweepCommandTest, TheCsvIsTheTableOfTheResults) {
  Make(2, 2, 2, {{'S', 1, 11}, {'D', 3, 11}});
  Save();
  const auto o = RunCommand({"sweep", design, "--ray", "0,.001", "-o", byCommand, "--csv", dir / "table.csv"});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto table = RunCommand({"table", design, byCommand, "--csv"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(ReadFile(dir / "table.csv"), table.out);
  EXPECT_TRUE(table.out.starts_with("\"wavelength (nm)\",\"surface 1 (element 1) (m)\",\"thickness of element 2 (m)\","
                                    "\"focal distance (m)\"\r\n"));
}

// A results file that cannot be written is named with its error; the lines
// written before stay, as the dialogue leaves them.
TEST_F(SweepCommandTest, AResultsFileThatCannotBeWrittenIsNamed) {
  Make(1, 1, 3, {{'S', 1, 11}, {'S', 2, 11}, {'D', 1, 11}});
  Save();
  const auto whole = RunCommand({"sweep", design, "--ray", "0,.001", "-o", "-"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_GT(whole.out.size(), 4096u);

  const auto full = RunCommand({"sweep", design, "--ray", "0,.001", "-o", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "vitraro: /dev/full: Disk full\n");

  testing::Outcome limited;
  {
    testing::SmallFileLimit limit(4096);
    limited = RunCommand({"sweep", design, "--ray", "0,.001", "-o", byCommand});
  }
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "vitraro: " + byCommand + ": Disk full\n");
  const std::string kept = ReadFile(byCommand);
  EXPECT_EQ(kept.size(), 4096u);
  EXPECT_TRUE(whole.out.starts_with(kept)) << "the lines kept are not the run's";
}

// A CSV table that cannot be written says so, and that the results file is
// complete.
TEST_F(SweepCommandTest, ACsvThatCannotBeWrittenLeavesTheResultsComplete) {
  Make(2, 2, 2, {{'S', 1, 11}, {'D', 3, 11}});
  Save();
  const auto whole = RunCommand({"sweep", design, "--ray", "0,.001", "-o", "-"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const auto o = RunCommand({"sweep", design, "--ray", "0,.001", "-o", byCommand, "--csv", "/dev/full"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vitraro: /dev/full: Disk full; the CSV table is not written whole (the results file " + byCommand +
                       " is complete)\n");
  EXPECT_TRUE(ReadFile(byCommand) == whole.out) << "the results file is not the run's";
}

// A run that ends before it has a line to write leaves an existing results
// file as it was: under option 0 the first line is that of the first
// evaluation.
TEST_F(SweepCommandTest, ARunThatEndsBeforeItsFirstLineLeavesTheResultsFile) {
  struct Case {
    const char* what;
    std::function<void(Design&)> spoil;
    const char* ray;
  };
  const Case cases[] = {
      {"a ray of angle 0 and height 0: 0 / 0", [](Design&) {}, "0,0"},
      {"a surface value so small that a cell is beyond a DOUBLE",
       [](Design& lens) { lens.CurvatureSamples(2, 0) = 1e-308; }, "0,.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(2, 2, 0, {});
    c.spoil(d);
    Save();
    testing::WriteFile(byCommand, "4.952497E-02\r\n");
    const auto o = RunCommand({"sweep", design, "--ray", c.ray, "-o", byCommand});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.starts_with("vitraro: Overflow in module VITRARO  at address ")) << o.err;
    EXPECT_EQ(ReadFile(byCommand), "4.952497E-02\r\n");
  }
}

} // namespace
} // namespace vitraro
