#include "commands/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "commands/command_support.h"

namespace vitraro {
namespace {

using testing::RunCommand;

const char kLens[] = "1,3,2,1,3,1,0\r\n1\r\n.1\r\n1\r\n-.1\r\n1\r\n.01\r\n1\r\n1.5\r\n1\r\n.00000055\r\n";
const char kRunHelp[] = "Run 'vitraro --help' for the commands, 'vitraro help COMMAND' for one of them.\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The commands, as the completion scripts learn them.
std::vector<std::string> Commands() { return Lines(RunCommand({"--completion-words"}).out); }

class CommandLineTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::WriteFile(lens, kLens);
    ASSERT_EQ(RunCommand({"sweep", lens, "--ray", "0,.001", "-o", results}).status, kCommandDone);
  }

  // A command given `input` on its standard input.
  static testing::Outcome WithInput(const std::vector<std::string>& arguments, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    testing::Outcome o;
    o.status = RunCommandLine(arguments, in, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
  }

  testing::ScratchDirectory dir;
  const std::string lens = dir / "lens.txt";
  const std::string results = dir / "results.txt";
};

// Command lines a new user gets wrong, each with the whole message it gets.
TEST_F(CommandLineTest, MistakenCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::string usageSweep = "Usage: vitraro sweep DESIGN --ray ANGLE,HEIGHT -o RESULTS [--csv FILE]\n";
  const Case cases[] = {
      // A mistyped command: the nearest one, when one is near.
      {{"inf", lens}, 2, "vitraro: unknown command \"inf\"; did you mean \"info\"?\n"},
      {{"tabel", lens, results}, 2, "vitraro: unknown command \"tabel\"; did you mean \"table\"?\n"},
      {{"SOLVE"}, 2, "vitraro: unknown command \"SOLVE\"; did you mean \"solve\"?\n"},
      {{"drow", lens}, 2, "vitraro: unknown command \"drow\"; did you mean \"draw\"?\n"},
      {{"hlep"}, 2, "vitraro: unknown command \"hlep\"; did you mean \"help\"?\n"},
      {{"pl"},
       2,
       "vitraro: unknown command \"pl\"; the commands are info, sweep, table, solve, draw, plot, glasses, "
       "import, export, aberrations, fan, spot, trace, help\n"},
      {{"lens.txt"},
       2,
       "vitraro: unknown command \"lens.txt\"; the commands are info, sweep, table, solve, draw, plot, glasses, "
       "import, export, aberrations, fan, spot, trace, help\n"},
      // The command after its arguments: the line in the right order.
      {{"lens.txt", "info"}, 2, "vitraro: the command comes first: vitraro info lens.txt\n"},
      {{"my lens.txt", "--ray", "0,.001", "draw", "-o", "-"},
       2,
       "vitraro: the command comes first: vitraro draw 'my lens.txt' --ray 0,.001 -o -\n"},
      // Options before the command, or an option of no command.
      {{"--units", "mm", "info", "lens.txt"},
       2,
       "vitraro: the command comes first: vitraro info --units mm lens.txt\n"},
      {{"--foo"}, 2, "vitraro: unknown option \"--foo\"; give a command first: vitraro COMMAND ...\n"},
      {{"--version", "x"}, 2, "vitraro: unexpected argument \"x\" after --version\n"},
      {{"help", "inf"}, 2, "vitraro: unknown command \"inf\"; did you mean \"info\"?\n"},
      {{"help", "info", "sweep"}, 2, "vitraro: help takes one command at most: vitraro help [COMMAND]\n"},
      // What a command requires, named as its help names it, with its usage.
      {{"info"},
       2,
       "vitraro: DESIGN is required\n"
       "Usage: vitraro info DESIGN [--ray ANGLE,HEIGHT] [--units UNIT] [--json]\n"
       "                    [--stop S[+D]] [--epd D] [--fno N] [--na NA]\n"
       "                    [--stop-diameter D] [--field-angle DEG] [--field-height H]\n"
       "                    [--object-distance D] [--wavelength N] [--all-wavelengths]\n"},
      {{"sweep", lens, "-o", "-"}, 2, "vitraro: --ray ANGLE,HEIGHT is required\n" + usageSweep},
      {{"sweep", lens, "--ray", "0,.001"}, 2, "vitraro: -o, --output RESULTS is required\n" + usageSweep},
      {{"table", lens},
       2,
       "vitraro: RESULTS is required\nUsage: vitraro table DESIGN RESULTS [--csv] [--units UNIT]\n"},
      // An option of one value given twice, named as typed the last time.
      {{"sweep", lens, "--ray", "0,.001", "--ray", "0,.002", "-o", "-"},
       2,
       "vitraro: --ray is given twice: give it once\n" + usageSweep},
      {{"sweep", lens, "--ray", "0,.001", "-o", "-", "-o", "r.txt", "-o", "s.txt"},
       2,
       "vitraro: -o is given 3 times: give it once\n" + usageSweep},
      // An option without its value, named as typed, with the value it needs.
      {{"sweep", lens, "--ray", "0,.001", "-o"}, 2, "vitraro: -o needs its value: -o RESULTS\n" + usageSweep},
      {{"sweep", lens, "-o", "-", "--ray"}, 2, "vitraro: --ray needs its value: --ray ANGLE,HEIGHT\n" + usageSweep},
      // A unit or a format in capitals, with the word the option takes.
      {{"table", lens, results, "--units", "MM"},
       2,
       "vitraro: --units: \"MM\": m, cm, mm, um or nm is expected; did you mean \"mm\"?\n"
       "Usage: vitraro table DESIGN RESULTS [--csv] [--units UNIT]\n"},
      {{"export", lens, "--units", "nm"},
       2,
       "vitraro: --units: \"nm\": m, cm, mm or um is expected\n"
       "Usage: vitraro export DESIGN [--format FORMAT] [--units UNIT] [-o FILE]\n"
       "                      [--wavelength N]\n"},
      {{"export", lens, "--format", "CSV"},
       2,
       "vitraro: --format: \"CSV\": json, csv or zmx is expected; did you mean \"csv\"?\n"
       "Usage: vitraro export DESIGN [--format FORMAT] [--units UNIT] [-o FILE]\n"
       "                      [--wavelength N]\n"},
      // A misspelt option, with the nearest of the command's; a word too many.
      {{"sweep", lens, "--ray", "0,.001", "-o", "-", "--cvs", "t.csv"},
       2,
       "vitraro: unknown option \"--cvs\" of sweep; did you mean \"--csv\"?\n" + usageSweep},
      {{"sweep", lens, "-ray", "0,.001", "-o", "-"},
       2,
       "vitraro: unknown option \"-ray\" of sweep; did you mean \"--ray\"?\n" + usageSweep},
      {{"sweep", lens, "--ray", "0,.001", "-o", "-", "--quiet"},
       2,
       "vitraro: unknown option \"--quiet\" of sweep\n" + usageSweep},
      {{"table", lens, results, "--csv", "table.csv"},
       2,
       "vitraro: unexpected argument \"table.csv\": --csv takes no value\n"
       "Usage: vitraro table DESIGN RESULTS [--csv] [--units UNIT]\n"},
      {{"table", lens, results, "extra.txt"},
       2,
       "vitraro: unexpected argument \"extra.txt\" after RESULTS\n"
       "Usage: vitraro table DESIGN RESULTS [--csv] [--units UNIT]\n"},
      {{"draw", lens, "--width", "19"},
       2,
       "vitraro: --width: \"19\" is out of range: give a width of 20 to 1000 columns\n"
       "Usage: vitraro draw DESIGN [--ray ANGLE,HEIGHT] [-o FILE.svg] [--width COLUMNS]\n"
       "                    [--stop S[+D]] [--epd D] [--fno N] [--na NA]\n"
       "                    [--stop-diameter D] [--field-angle DEG] [--field-height H]\n"
       "                    [--object-distance D] [--wavelength N]\n"},
      {{"draw", lens, "--width", "40.5"},
       2,
       "vitraro: --width: \"40.5\" is not a whole number: give a width of 20 to 1000 columns\n"
       "Usage: vitraro draw DESIGN [--ray ANGLE,HEIGHT] [-o FILE.svg] [--width COLUMNS]\n"
       "                    [--stop S[+D]] [--epd D] [--fno N] [--na NA]\n"
       "                    [--stop-diameter D] [--field-angle DEG] [--field-height H]\n"
       "                    [--object-distance D] [--wavelength N]\n"},
      {{"draw", lens, "--width", "wide"},
       2,
       "vitraro: --width: \"wide\" is not a whole number: give a width of 20 to 1000 columns\n"
       "Usage: vitraro draw DESIGN [--ray ANGLE,HEIGHT] [-o FILE.svg] [--width COLUMNS]\n"
       "                    [--stop S[+D]] [--epd D] [--fno N] [--na NA]\n"
       "                    [--stop-diameter D] [--field-angle DEG] [--field-height H]\n"
       "                    [--object-distance D] [--wavelength N]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const auto o = RunCommand(c.arguments);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err + kRunHelp);
    EXPECT_EQ(o.out, "");
  }
}

// A results file where the design belongs is refused before anything is
// read from it as a design.
TEST_F(CommandLineTest, AResultsFileGivenFirstIsRefused) {
  for (const std::string command : {"table", "plot"}) {
    SCOPED_TRACE(command);
    const auto o = RunCommand({command, results, lens});
    EXPECT_EQ(o.status, kCommandRefused);
    EXPECT_EQ(o.err, "vitraro: " + results + " is a results file, not a design file: give the design first\n");
    EXPECT_EQ(o.out, "");
  }
}

// A file that cannot be opened, read or written, is refused with the reason
// in words beside the dialogue's terse message.
TEST_F(CommandLineTest, AFileThatCannotBeOpenedSaysWhy) {
  const std::string folder = dir / "folder";
  std::filesystem::create_directory(folder);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"info", folder}, folder + ": Path/File access error (it is a folder, not a file)"},
      {{"info", dir / "none/lens.txt"},
       dir / "none/lens.txt" + ": Path not found (there is no folder " + dir / "none" + ")"},
      {{"info", dir / "missing.txt"}, dir / "missing.txt" + ": File not found"},
      {{"sweep", lens, "--ray", "0,.001", "-o", lens + "/r.txt"},
       lens + "/r.txt: Path not found (" + lens + " is not a folder)"},
      // The glass catalogues and lens files a command reads whole, alike.
      {{"glasses", "N-BK7", "--catalog", folder}, folder + ": Path/File access error (it is a folder, not a file)"},
      {{"glasses", "N-BK7", "--catalog", dir / "none.agf"}, dir / "none.agf" + ": File not found"},
      {{"import", dir / "none/lens.zmx", "-o", dir / "lens2.txt"},
       dir / "none/lens.zmx" + ": Path not found (there is no folder " + dir / "none" + ")"},
      {{"draw", lens, "-o", folder},
       folder + ": Path/File access error (it is a folder, not a file); the SVG picture is not written"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments.back());
    const auto o = RunCommand(arguments);
    EXPECT_EQ(o.status, kCommandRefused);
    EXPECT_EQ(o.err, "vitraro: " + message + "\n");
    EXPECT_EQ(o.out, "");
  }
}

// Every help fits 80 columns, names each argument and option by its
// metavariable (never a type), and "help COMMAND" is "COMMAND --help".
TEST_F(CommandLineTest, EveryHelpFitsEightyColumns) {
  std::vector<std::vector<std::string>> asked = {{"--help"}, {"help"}};
  for (const std::string& command : Commands()) asked.push_back({command, "--help"});
  ASSERT_GT(asked.size(), 2u);
  for (const auto& arguments : asked) {
    SCOPED_TRACE(arguments[0]);
    const auto o = RunCommand(arguments);
    EXPECT_EQ(o.status, kCommandDone);
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find("Usage: vitraro"), std::string::npos) << o.out;
    const std::vector<std::string> lines = Lines(o.out);
    // A line that goes on an entry's text in its column starts with a word
    // that would not have fitted on the line before: no entry wraps early.
    bool inList = false; // under a heading such as "Options:", not in the usage lines
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const std::string& above = lines[k - 1];
      const std::string& line = lines[k];
      if (!above.empty() && above.front() != ' ') inList = above.back() == ':';
      const std::size_t column = line.find_first_not_of(' ');
      // The entries of a list (two blanks, a name, its text in a column)
      // and their continuations in that column.
      if (!inList || column == std::string::npos || column <= 2 || !above.starts_with("  ") ||
          above.size() <= column || above[column - 1] != ' ' || above[column] == ' ')
        continue;
      const std::string word = line.substr(column, line.find(' ', column) - column);
      EXPECT_GT(above.size() + 1 + word.size(), 80u) << above << "\n" << line;
    }
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << line;
      EXPECT_FALSE(line.ends_with(" ")) << line;
      for (const char* word : {" TEXT", " INT", "REQUIRED", "sample 0"})
        EXPECT_EQ(line.find(word), std::string::npos) << line;
    }
    if (arguments[0] != "--help" && arguments[0] != "help") {
      EXPECT_EQ(RunCommand({"help", arguments[0]}).out, o.out);
    }
  }
  EXPECT_EQ(RunCommand({"help"}).out, RunCommand({"--help"}).out);
}

// The metavariables are those of the manual's synopsis.
TEST_F(CommandLineTest, TheUsageLinesAreTheSynopsis) {
  const std::pair<const char*, const char*> cases[] = {
      {"info", "Usage: vitraro info DESIGN [--ray ANGLE,HEIGHT] [--units UNIT] [--json]\n"
               "                    [--stop S[+D]] [--epd D] [--fno N] [--na NA]\n"
               "                    [--stop-diameter D] [--field-angle DEG] [--field-height H]\n"
               "                    [--object-distance D] [--wavelength N] [--all-wavelengths]\n"},
      {"sweep", "Usage: vitraro sweep DESIGN --ray ANGLE,HEIGHT -o RESULTS [--csv FILE]\n"},
      {"table", "Usage: vitraro table DESIGN RESULTS [--csv] [--units UNIT]\n"},
      {"draw", "Usage: vitraro draw DESIGN [--ray ANGLE,HEIGHT] [-o FILE.svg] [--width COLUMNS]\n"
               "                    [--stop S[+D]] [--epd D] [--fno N] [--na NA]\n"
               "                    [--stop-diameter D] [--field-angle DEG] [--field-height H]\n"
               "                    [--object-distance D] [--wavelength N]\n"},
      {"plot", "Usage: vitraro plot DESIGN RESULTS [-o FILE.svg] [--width COLUMNS]\n"},
      {"solve", "Usage: vitraro solve DESIGN --vary PARAM [--vary PARAM ...] [--target GOAL ...]\n"
                "                     [--minimize GOAL ...] [--tie TIE ...] [--colours I,J]\n"
                "                     -o NEWDESIGN"},
      {"help", "Usage: vitraro help [COMMAND]\n"},
  };
  for (const auto& [command, usage] : cases) {
    SCOPED_TRACE(command);
    EXPECT_NE(RunCommand({command, "--help"}).out.find(usage), std::string::npos)
        << RunCommand({command, "--help"}).out;
  }
}

// "-" reads the design, or the results file of table, from standard input,
// through the same strict reading as a file; messages name standard input.
TEST_F(CommandLineTest, StandardInputIsReadLikeAFile) {
  const std::string resultsText = testing::ReadFile(results);
  struct Same {
    std::vector<std::string> fromInput, fromFile;
    std::string input;
  };
  const Same same[] = {
      {{"table", lens, "-"}, {"table", lens, results}, resultsText},
      {{"table", lens, "-", "--csv"}, {"table", lens, results, "--csv"}, resultsText},
      {{"table", "-", results}, {"table", lens, results}, kLens},
      {{"info", "-", "--ray", "0,.001"}, {"info", lens, "--ray", "0,.001"}, kLens},
  };
  for (const Same& c : same) {
    SCOPED_TRACE(c.fromInput[0] + " " + c.fromInput[1] + " " + c.fromInput[2]);
    const auto fromInput = WithInput(c.fromInput, c.input);
    const auto fromFile = RunCommand(c.fromFile);
    EXPECT_EQ(fromInput.status, kCommandDone) << fromInput.err;
    EXPECT_EQ(fromInput.err, "");
    if (c.fromInput[0] == "info") {
      // The first line names the design; the rest is the same.
      EXPECT_EQ(fromInput.out.substr(fromInput.out.find('\n')), fromFile.out.substr(fromFile.out.find('\n')));
      EXPECT_TRUE(fromInput.out.starts_with("Design (standard input): 1 element")) << fromInput.out;
    } else {
      EXPECT_EQ(fromInput.out, fromFile.out);
    }
  }

  struct Refused {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string err;
  };
  const Refused refused[] = {
      {{"info", "-"}, "", 1, "vitraro: standard input is empty\n"},
      {{"info", "-"}, resultsText, 1, "vitraro: standard input is a results file, not a design file\n"},
      {{"info", "-"},
       "1,3,2\r\n",
       1,
       "vitraro: standard input line 1: '1,3,2' has three values, not the seven counts of a header line\n"},
      {{"table", lens, "-"},
       "x\r\n",
       1,
       "vitraro: standard input: line 1: \"x\" is not a focal-distance line (one number)\n"},
      {{"table", "-", "-"},
       kLens,
       2,
       "vitraro: RESULTS: standard input gives one file only, the design or the results ('-')\n"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.err);
    const auto o = WithInput(c.arguments, c.input);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
  }
}

// The words the completion scripts offer: the commands, and each command's
// options with the metavariable of those that take a value.
TEST_F(CommandLineTest, CompletionWordsComeFromTheCommands) {
  EXPECT_EQ(Commands(), (std::vector<std::string>{"info", "sweep", "table", "solve", "draw", "plot", "glasses",
                                                  "import", "export", "aberrations", "fan", "spot", "trace", "help"}));
  const auto sweep = Lines(RunCommand({"--completion-words", "sweep"}).out);
  EXPECT_EQ(sweep, (std::vector<std::string>{"-h", "--help", "--ray\tANGLE,HEIGHT", "-o\tRESULTS", "--output\tRESULTS",
                                             "--csv\tFILE"}));
  for (const std::string& command : Commands()) {
    const auto o = RunCommand({"--completion-words", command});
    EXPECT_EQ(o.status, kCommandDone);
    for (const std::string& line : Lines(o.out)) {
      const std::string option = line.substr(0, line.find('\t'));
      // Each option the list offers is one the command takes.
      const auto help = RunCommand({command, "--help"}).out;
      EXPECT_NE(help.find(option), std::string::npos) << command << " " << option;
    }
  }
  // A value of a few words has them after a second tab.
  const auto exported = Lines(RunCommand({"--completion-words", "export"}).out);
  EXPECT_NE(std::find(exported.begin(), exported.end(), "--format\tFORMAT\tjson csv zmx"), exported.end());
  EXPECT_NE(std::find(exported.begin(), exported.end(), "--units\tUNIT\tm cm mm um"), exported.end());
  EXPECT_EQ(RunCommand({"--completion-words", "inf"}).status, kCommandUsage);
}

} // namespace
} // namespace vitraro
