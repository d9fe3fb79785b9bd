#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/command_support.h"
#include "commands/design_input.h"
#include "optics/optics_support.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::RunCommand;
using testing::WriteFile;

// Lines joined with CR LF, the last one included.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The one-element example at a preset wavelength, as the dialogue saves it;
// its thickness is on line 7, the glass on line 9, the wavelength on 11.
std::string Example(const std::string& thickness = ".003", const std::string& wavelength = "6.562999877929688D-07") {
  return Lines({"1,3,2,1,3,1,0", "1", ".05", "1", "-.05", "1", thickness, "1.000300049781799", "1.5",
                "1.000300049781799", wavelength});
}

// One element swept over a surface: header with the option, then the
// sample count of surface 1.
std::string SweptSurface(const std::string& option, const std::string& count) {
  return Lines({"1,3,2,1,3,1," + option, count});
}

class DesignInputTest : public ::testing::Test {
protected:
  testing::ScratchDirectory dir;
  std::string design = dir / "lens.txt";
};

// Text the dialogue's reading rule turns into numbers (or into a message
// naming neither file nor line) is refused by the commands, naming the file,
// the line and its text; the dialogue goes on reading such files as before.
TEST_F(DesignInputTest, DamagedDesignFilesAreRefusedNamingTheLine) {
  const struct {
    const char* name;
    std::string file;
    std::string message; // after the file's name
    bool dialogueLoads;  // the dialogue's own load takes it
  } cases[] = {
      {"Letters", Example("abc"), " line 7: 'abc' is not a number", true},
      {"DecimalComma", Example("1,5"), " line 7: '1,5' has two values", true},
      {"TwoNumbersWithABlank", Example("1 5"), " line 7: '1 5' has two values", true},
      {"AUnit", Example(".003", "550nm"), " line 11: '550nm' is not a number", true},
      {"AUnitAfterABlank", Example(".003", "550 nm"), " line 11: '550 nm' is not a number", true},
      {"Infinity", Example("inf"), " line 7: 'inf' is not a number", true},
      {"NotANumber", Example("nan"), " line 7: 'nan' is not a number", true},
      {"BlankLine", Example(""), " line 7 is empty", true},
      {"OnlyBlanks", Example("   "), " line 7 is empty", true},
      {"ExponentCutShort", Example(".003", "6.562999877929688D-"),
       " line 11: '6.562999877929688D-' ends inside a number", true},
      {"CutInsideTheLastNumber", Example().substr(0, Example().size() - 13),
       " line 11: '6.56299987' has no line end (the file may end inside a number)", true},
      {"CutAtALineEnd", Example().substr(0, Example().rfind("1.000300049781799")),
       " ends after line 9, before the index of refraction due on line 10", false},
      {"ALineAfterTheLast", Example() + Lines({"1.5"}), " line 12: '1.5' follows the last value, on line 11", true},
      {"AnEmptyLineAfterTheLast", Example() + "\r\n", " line 12 is empty, after the last value on line 11", true},
      {"AControlCharacter", Example("\x1b[2J"), " line 7: '\\x1b[2J' is not a number", true},
      {"ACarriageReturnAlone", Example(".003\r.004"), " line 7: '.003\\r.004' is not a number", true},
      {"AMarkTheNumberDoesNotFit", Example("1.5%"), " line 7: '1.5%' is not a number (Type mismatch)", true},
      {"HeaderShort", Lines({"1,3,2,1,3,1"}),
       " line 1: '1,3,2,1,3,1' has six values, not the seven counts of a header line", false},
      {"HeaderOnLinesOfItsOwn", Lines({"1", "3", "2", "1", "3", "1", "0"}) + Example().substr(15),
       " line 1: '1' has one value, not the seven counts of a header line", true},
      {"HeaderWithAnEmptyCount", Lines({"1,3,,1,3,1,0"}), " line 1: value 3 of '1,3,,1,3,1,0' is empty", false},
      {"HeaderWithALetter", Lines({"1,3,2,1,3,1,O"}), " line 1: 'O' is not a number", false},
      {"SampleCountNotWhole", SweptSurface("0", "1.5"), " line 2: '1.5' is not a whole number", false},
      // Sample counts the option does not give a parameter.
      {"FiveSamples", SweptSurface("1", "5"), " line 2: sample count 5 does not go with option 1 (1 or 101 samples)",
       false},
      {"ElevenUnderOptionOne", SweptSurface("1", "11"),
       " line 2: sample count 11 does not go with option 1 (1 or 101 samples)", false},
      {"HundredAndOneUnderOptionTwo", SweptSurface("2", "101"),
       " line 2: sample count 101 does not go with option 2 (1 or 11 samples)", false},
      {"VariedUnderOptionZero", SweptSurface("0", "11"),
       " line 2: sample count 11 does not go with option 0 (1 sample: nothing is varied)", false},
      {"OptionNotWhole", SweptSurface("1.5", "1"), " line 1: option 1.5 is not 0, 1, 2 or 3", false},
      // What the design model cannot take is refused as the dialogue refuses it.
      {"OptionOutsideTheOptions", SweptSurface("7", "1"), ": Design file line 1: option 7 is outside 0 to 3", false},
      {"ValueTooLarge", Example("1D+999"), ": Design file line 7: distance is too large", false},
      // Files that are no design file at all.
      {"NoBytes", "", " is empty", false},
      {"Json", "{\"design\": \"lens.txt\"}\n", " is JSON, not a design file", false},
      {"CsvTable", Lines({"\"wavelength (nm)\",\"focal distance\"", "656.3,.09830508"}),
       " is a CSV table, not a design file", false},
      // Binary bytes are no table, though a comma stands among them.
      {"BinaryWithAComma", std::string("ab,\x01\x02\xff\xfe\n", 8),
       " is not a design file: its first line is not text (byte 4 is a control character)", false},
      {"ResultsOfASweep", Lines({"6.562999877929688D-07,-.2", "-.1152537"}), " is a results file, not a design file",
       false},
      {"ResultsOfAFixedDesign", Lines({"9.830508E-02", "9.817912E-02"}), " is a results file, not a design file",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(design, c.file);
    const auto o = RunCommand({"info", design});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vitraro: " + design + c.message + "\n");
    EXPECT_EQ(o.out, "");
    Design d;
    bool loaded = true;
    try {
      LoadDesignFile(design, d);
    } catch (const RunTimeError&) {
      loaded = false;
    }
    EXPECT_EQ(loaded, c.dialogueLoads);
  }
}

// The files the commands write themselves, given where a design is due.
TEST_F(DesignInputTest, TheCommandsOwnFilesAreNamedForWhatTheyAre) {
  WriteFile(design, Example());
  const std::string results = dir / "lens.res", csv = dir / "lens.csv", json = dir / "lens.json";
  ASSERT_EQ(RunCommand({"sweep", design, "--ray", "0,.001", "-o", results, "--csv", csv}).status, 0);
  const auto info = RunCommand({"info", design, "--json"});
  ASSERT_EQ(info.status, 0);
  WriteFile(json, info.out);
  const struct {
    std::string file, message;
  } cases[] = {
      {results, " is a results file, not a design file: give the design first"},
      {csv, " is a CSV table, not a design file"},
      {json, " is JSON, not a design file"},
  };
  for (const auto& c : cases) {
    const auto o = RunCommand({"table", c.file, design});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vitraro: " + c.file + c.message + "\n");
  }
}

// Every command loads its design through the strict reading.
TEST_F(DesignInputTest, EveryCommandRefusesTheSameDamagedFile) {
  WriteFile(design, Example());
  const std::string results = dir / "lens.res", damaged = dir / "damaged.txt";
  ASSERT_EQ(RunCommand({"sweep", design, "--ray", "0,.001", "-o", results}).status, 0);
  WriteFile(damaged, Example("1,5"));
  const std::vector<std::vector<std::string>> commands = {
      {"info", damaged},
      {"sweep", damaged, "--ray", "0,.001", "-o", dir / "new.res"},
      {"table", damaged, results},
      {"solve", damaged, "--vary", "thickness:1", "--target", "efl=.1", "-o", dir / "new.txt"},
      {"draw", damaged, "-o", dir / "lens.svg"},
      {"plot", damaged, results, "-o", dir / "plot.svg"},
  };
  for (const auto& arguments : commands) {
    SCOPED_TRACE(arguments[0]);
    const auto o = RunCommand(arguments);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vitraro: " + damaged + " line 7: '1,5' has two values\n");
  }
  for (const char* written : {"new.res", "new.txt", "lens.svg", "plot.svg"})
    EXPECT_FALSE(testing::Exists(dir / written)) << written;
}

// Lines that end with LF alone read as lines ending CR LF.
TEST_F(DesignInputTest, ADesignWithLineFeedsAloneLoadsAsWithCarriageReturns) {
  const std::string crlf = Example();
  std::string lf = crlf;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  WriteFile(design, crlf);
  const auto withCrLf = RunCommand({"info", design, "--json"});
  WriteFile(design, lf);
  const auto withLf = RunCommand({"info", design, "--json"});
  ASSERT_EQ(withLf.status, 0) << withLf.err;
  EXPECT_EQ(withLf.out, withCrLf.out);
  // The same file through the dialogue's reading rule: its lone line feeds
  // separate nothing, and the numbers run together run out.
  Design d;
  try {
    LoadDesignFile(design, d);
    ADD_FAILURE() << "the dialogue read the lines joined";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Message(), "Input past end of file");
  }
}

// An index of 0, at the first wavelength or only at a later one, of a medium
// the light crosses or of the output medium: every command refuses the design
// with the message that names the medium and the wavelength; standard output
// stays empty, an existing output file keeps its bytes and a new one is not
// made.
TEST_F(DesignInputTest, AZeroIndexIsRefusedByEveryCommandBeforeItWrites) {
  struct Spoil {
    const char* what;
    std::function<void(Design&)> spoil;
    const char* message;
  };
  const Spoil spoils[] = {
      {"a glass at the second wavelength only", [](Design& d) { d.RefractiveIndex(3, 2) = 0; },
       "vitraro: index of refraction N(3) is 0: the glass of element 2 has index 0 at wavelength 2 (600 nm)\n"},
      {"a space at the first wavelength", [](Design& d) { d.RefractiveIndex(2, 1) = 0; },
       "vitraro: index of refraction N(2) is 0: the space after element 1 has index 0 at wavelength 1 (500 nm)\n"},
      {"the output medium at the second wavelength only", [](Design& d) { d.RefractiveIndex(4, 2) = 0; },
       "vitraro: index of refraction N(4) is 0: the output medium has index 0 at wavelength 2 (600 nm)\n"},
  };
  const std::string existing = dir / "existing", fresh = dir / "fresh";
  const std::vector<std::vector<std::string>> commands = {
      {"info", design},
      {"info", design, "--json"},
      {"info", design, "--ray", "0,.001"},
      {"sweep", design, "--ray", "0,.001", "-o", existing},
      {"sweep", design, "--ray", "0,.001", "-o", fresh},
      {"sweep", design, "--ray", "0,.001", "-o", "-"},
      {"sweep", design, "--ray", "0,.001", "-o", fresh, "--csv", "-"},
      {"draw", design, "-o", existing},
      {"draw", design, "-o", "-"},
      {"draw", design, "--width", "60"},
      {"solve", design, "--vary", "thickness:1", "--target", "efl=.1", "-o", fresh},
      {"table", design, existing},
      {"plot", design, existing, "-o", fresh},
  };
  for (const Spoil& s : spoils) {
    SCOPED_TRACE(s.what);
    Design d;
    testing::FillLens(d, 2, 2);
    s.spoil(d);
    WriteDesignFile(design, d);
    for (const auto& arguments : commands) {
      SCOPED_TRACE(arguments[0] + " " + arguments.back());
      WriteFile(existing, "0\r\n");
      std::filesystem::remove(fresh);
      const testing::Outcome o = RunCommand(arguments);
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err, s.message);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(ReadFile(existing), "0\r\n");
      EXPECT_FALSE(testing::Exists(fresh));
    }
  }
}

} // namespace
} // namespace vitraro
