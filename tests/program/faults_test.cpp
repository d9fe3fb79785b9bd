// Faults of the files around a design: a results file or report that cannot
// be written, a design file that is a directory or cut short anywhere. Each
// gives its message; under the menu's recovery the design stays as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "dialogue/save_load.h"
#include "program/fatal.h"
#include "program/program.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;

// A one-element lens ready for a focal-distance run.
void MakeLens(Design& d) {
  testing::SizeNewDesign(d, 1);
  d.Wavelength(1) = 5.5e-7;
  d.RefractiveIndex(1, 1) = 1.5;
  d.CurvatureSamples(1, 0) = 0.1;
  d.CurvatureSamples(2, 0) = -0.1;
  d.DistanceSamples(1, 0) = 0.01;
  d.InputRayHeight = 0.001;
}

class FileFaultTest : public testing::DialogueTest {
protected:
  ScratchDirectory dir;

  // The design as its saved bytes, to compare before and after.
  std::string Saved() {
    const std::string path = dir / "snapshot.dat";
    keys.Answer({path});
    SaveDesign(s);
    return ReadFile(path);
  }
  void RunMenu() {
    try {
      MainMenu(s);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
  }
};

struct Fault {
  const char* name;
  const char* entry;  // the menu entry writing the file
  const char* target; // relative names stand in the scratch directory
  const char* message;
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class WriteFault : public FileFaultTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(WriteFault, IsReportedAndTheMenuComesBackWithTheDesign) {
  MakeLens(d);
  const std::string before = Saved();
  const std::string target = GetParam().target[0] == '/' ? GetParam().target : dir / GetParam().target;
  keys.Answer({GetParam().entry, target});
  if (std::string(GetParam().entry) == "11") keys.Answer({"Title"}); // asked only once the file is open
  keys.Press(' ').Answer({"12"});
  RunMenu();
  EXPECT_TRUE(keys.EverShowed(std::string(GetParam().message) + " in module VITRARO  at address "))
      << keys.screens.back();
  EXPECT_TRUE(keys.EverShowed("Hit any key to return to menu"));
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_FALSE(s.files.IsOpen(1));
  EXPECT_FALSE(s.files.IsOpen(3));
  EXPECT_EQ(Saved(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WriteFault,
    ::testing::Values(Fault{"ResultsDiskFull", "6", "/dev/full", "Disk full"},
                      Fault{"ResultsRefused", "6", "/sys/vitraro-results", "Path/File access error"},
                      Fault{"ResultsMissingDirectory", "6", "no/such/results", "Path not found"},
                      Fault{"ResultsOnADirectory", "6", ".", "Path/File access error"},
                      Fault{"ReportDiskFull", "11", "/dev/full", "Disk full"},
                      Fault{"ReportRefused", "11", "/sys/vitraro-report", "Path/File access error"},
                      Fault{"ReportMissingDirectory", "11", "no/such/report", "Path not found"},
                      Fault{"DesignOnADirectory", "8", ".", "Path/File access error"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FileFaultTest, AResultsFileThatFillsTheDiskKeepsTheLinesWrittenBefore) {
  MakeLens(d);
  d.VariedCount = 3; // 1331 evaluations: far more than the limit below
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  keys.Answer({"6", dir / "results"}).Press(' ').Answer({"12"});
  RunMenu();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(keys.EverShowed("Disk full in module VITRARO  at address "));
  const std::string results = ReadFile(dir / "results");
  EXPECT_EQ(results.size(), 4096u);
  // Nothing is varied: every line written is the same focal distance.
  const std::string first = results.substr(0, results.find("\r\n") + 2);
  ASSERT_EQ(first.size(), 14u);
  for (std::size_t at = 0; at + first.size() <= results.size(); at += first.size())
    EXPECT_EQ(results.substr(at, first.size()), first) << at;
}

TEST_F(FileFaultTest, ADesignFileThatIsADirectoryEndsTheStartUp) {
  std::string lastError;
  keys.Answer({"y", dir.path()}).Press(' ');
  EXPECT_EQ(RunProgram(s, lastError), 1);
  EXPECT_TRUE(lastError.starts_with("Path/File access error in module VITRARO  at address ")) << lastError;
}

// A saved design cut short at every byte: the start-up either loads every
// value (the cut fell in or after the last number) or ends with a message,
// never with a crash or a half-loaded design going on to the menu.
TEST_F(FileFaultTest, ADesignFileCutAnywhereGivesItsMessage) {
  MakeLens(d);
  d.WavelengthCount = 1;
  const std::string whole = Saved();
  // Where the last number (the wavelength) begins.
  const std::size_t lastItem = whole.rfind("\r\n", whole.size() - 3) + 2;
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    ScriptedTerminal terminal;
    Session run(terminal);
    WriteFile(dir / "cut.dat", whole.substr(0, cut));
    terminal.Answer({"y", dir / "cut.dat", "12"}).Press(' ');
    std::string lastError;
    const int status = RunProgram(run, lastError);
    if (cut > lastItem) {
      EXPECT_EQ(status, 0) << "cut at " << cut << ": " << lastError;
      EXPECT_EQ(run.design.RefractiveIndex(1, 1), 1.5);
      EXPECT_EQ(run.design.CurvatureSamples(2, 0), -0.1);
    } else {
      EXPECT_EQ(status, 1) << "cut at " << cut;
      EXPECT_TRUE(lastError.starts_with("Input past end of file in module VITRARO") ||
                  lastError.starts_with("Design file line"))
          << "cut at " << cut << ": " << lastError;
      EXPECT_FALSE(terminal.EverShowed("Main Menu:")) << "cut at " << cut;
    }
    EXPECT_FALSE(run.files.IsOpen(1));
  }
}

} // namespace
} // namespace vitraro
