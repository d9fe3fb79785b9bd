/*
 * Runs the report dialogue on a scripted terminal and compares the file it writes, or the text a
 * printer command receives, byte for byte with what is expected. A test first fills the session's
 * design, then queues the answers for name and title, runs MakeReport and reads the result back. A
 * run-time error is caught and compared by its message. The printer tests put a small shell script
 * named lp in a scratch directory and point PATH at it, which must be done before the report is
 * opened, and PATH is put back after each test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dialogue/make_report.h"
#include "files/channels.h"
#include "program/program.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::DialogueTest;
using testing::ReadFile;
using testing::ScratchDirectory;
using testing::SizeNewDesign;
using testing::WriteFile;

// Every line ends in CR LF, the last one too, so a missing or extra line end in the report fails
// the comparison.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Two elements, one wavelength: surface 3 varied over 11 samples, the space
// between the elements of water.
void MakeDoublet(Design& d) {
  // Slots run through the lens in order: distance 1 and index 1 are element 1, distance 2 and
  // index 2 the space after it, distance 3 and index 3 element 2. Surface 4 and the outer media
  // are left as SizeNewDesign made them, and the expected report shows them as 0 and
  // 1.000300049781799.
  SizeNewDesign(d, 2, 1);
  d.VariedCount = 2;
  d.CurvatureSamples(1, 0) = 0.05;
  d.CurvatureSamples(2, 0) = -0.05;
  // With 11 samples the last one is number 10, so the range reported for surface 3 is .1 to .2,
  // from samples 0 and 10.
  d.CurvatureSampleCount(3) = 11;
  d.CurvatureSamples(3, 0) = 0.1;
  d.CurvatureSamples(3, 4) = 0.7; // between the ends: not reported
  d.CurvatureSamples(3, 10) = 0.2;
  d.CurvatureStep(3) = 0.01f;
  d.DistanceSamples(1, 0) = 0.003;
  d.DistanceSamples(2, 0) = 0.01;
  d.DistanceSamples(3, 0) = 0.004;
  d.RefractiveIndex(1, 1) = 1.5;
  // A SINGLE widened to double keeps its rounding error, which is why the report shows
  // 1.333333373069763 and not 1.333333333333333. The glass indices are given as doubles and print
  // short.
  d.RefractiveIndex(2, 1) = 1.3333334f;
  d.RefractiveIndex(3, 1) = 1.6;
  d.Wavelength(1) = 5.5E-07;
}

const std::string kDoubletReport = Lines(
    {"Doublet, cemented", " ", "Curvature Range  1 = .05  to  .05 ", "Curvature Range  2 =-.05  to -.05 ",
     "Curvature Range  3 = .1  to  .2 ", "Curvature Range  4 = 0  to  0 ",
     "Thickness Range Element  1 = .003  to  .003 ", "Thickness Range Element  2 = .004  to  .004 ",
     "Space Element  2  to  1 = .01  to  .01 ", "Element  1  Index at  .00000055  meters = 1.5 ",
     "Element  2  Index at  .00000055  meters = 1.6 ", "Index before element  1 = 1.000300049781799 ",
     "Index before element  2 = 1.333333373069763 ", "Index after element  2 = 1.000300049781799 "});

class ReportTest : public DialogueTest {
protected:
  ScratchDirectory dir;

  // The report dialogue; the error it ends with, or "" when it ends well.
  std::string Report(const std::string& name, const std::string& title) {
    // Both answers are queued before the dialogue starts, so this helper suits runs that get as
    // far as asking the title. Tests that fail earlier queue their own keys.
    keys.Answer({name, title});
    try {
      MakeReport(s);
    } catch (const RunTimeError& error) {
      // An error can leave the report's channel open; closing it here lets the same session make
      // another report.
      s.files.CloseAll();
      return error.Message();
    }
    return "";
  }
};

TEST_F(ReportTest, TwoElementsAndOneWavelengthGiveFourteenLines) {
  MakeDoublet(d);
  // The old content is much longer than the report, so any of it that survived would show up after
  // the last line.
  WriteFile(dir / "report.txt", std::string(5000, 'x')); // replaced, not kept
  s.console.PrintLine("         Selection: 11");
  // The title is typed with blanks around its quotes. The report's first line has neither blanks
  // nor quotes but keeps the comma, while the screen echoes the answer exactly as typed.
  EXPECT_EQ(Report(dir / "report.txt", "  \"Doublet, cemented\"  "), "");
  EXPECT_EQ(ReadFile(dir / "report.txt"), kDoubletReport);
  // The prompts follow the menu's selection, with no clearing.
  EXPECT_EQ(Text(), "         Selection: 11\n"
                    "File to write report to: " +
                        dir / "report.txt" +
                        "\n"
                        "Title of Report:   \"Doublet, cemented\"");
}

TEST_F(ReportTest, OneElementReportsItsGlassAtEveryWavelength) {
  SizeNewDesign(d, 1, 3);
  d.CurvatureSamples(1, 0) = 0.05;
  d.CurvatureSamples(2, 0) = -0.05;
  d.DistanceSampleCount(1) = 101;
  d.DistanceSamples(1, 0) = 0.001;
  d.DistanceSamples(1, 100) = 0.002;
  // 656.3 is taken as a SINGLE before it is scaled, so its rounding error reaches the report as
  // 6.562999877929688D-07. The other two wavelengths are plain doubles and print without an
  // exponent.
  const Double wavelengths[] = {StoreDouble(Extended(656.3f) * 1E-9L), 5.5E-07, 4E-07};
  for (int w = 1; w <= 3; ++w) {
    d.Wavelength(w) = wavelengths[w - 1];
    d.RefractiveIndex(1, w) = 1.5 + 0.01 * w;
    d.RefractiveIndex(0, w) = 7; // the media are reported at wavelength 1 only
    d.RefractiveIndex(2, w) = 8;
  }
  // Replaces the 7 at wavelength 1 only. A report that took the medium from wavelength 2 or 3
  // would print 7 instead of 1.
  d.RefractiveIndex(0, 1) = 1;
  EXPECT_EQ(Report(dir / "report.txt", ""), "");
  EXPECT_EQ(ReadFile(dir / "report.txt"),
            Lines({"", " ", "Curvature Range  1 = .05  to  .05 ", "Curvature Range  2 =-.05  to -.05 ",
                   "Thickness Range Element  1 = .001  to  .002 ",
                   "Element  1  Index at  6.562999877929688D-07  meters = 1.51 ",
                   "Element  1  Index at  .00000055  meters = 1.52 ", "Element  1  Index at  .0000004  meters = 1.53 ",
                   "Index before element  1 = 1 ", "Index after element  1 = 8 "}));
}

TEST_F(ReportTest, TheFileIsOpenedBeforeTheTitleIsAsked) {
  MakeDoublet(d);
  keys.Answer({dir / "no/such/report.txt"}); // a title asked for would run out of keys
  // The inner catch checks the message and throws the error on, since EXPECT_THROW sees only its
  // type.
  EXPECT_THROW(
      {
        try {
          MakeReport(s);
        } catch (const RunTimeError& error) {
          EXPECT_EQ(error.Message(), "Path not found");
          throw;
        }
      },
      RunTimeError);
  EXPECT_EQ(Text().find("Title of Report"), std::string::npos);
}

// The printer: a stand-in lp on PATH records what it is given.
class PrinterTest : public ReportTest {
protected:
  void SetUp() override {
    if (const char* path = std::getenv("PATH")) savedPath = path;
    ::mkdir((dir / "bin").c_str(), 0755);
  }
  void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }

  // An lp that writes where its output goes and what it reads, then exits.
  void InstallLp(const std::string& body) {
    // The script's directory comes first on PATH so that it hides a real lp. The system
    // directories stay behind it because the script itself calls cat, readlink and sleep.
    WriteFile(dir / "bin/lp", "#!/bin/sh\n" + body);
    ::chmod((dir / "bin/lp").c_str(), 0755);
    ::setenv("PATH", (dir / "bin:/usr/bin:/bin").c_str(), 1);
  }
  std::string Recording() const {
    // Inside the command substitution, output goes to the substitution's own pipe. $$ still names
    // the script's main shell there, so the link read is the one lp was started with. The cat then
    // reads to the end of its input, so the whole report is recorded.
    return "where=$(readlink /proc/$$/fd/1)\necho \"$where\" > '" + dir / "output" + "'\ncat > '" + dir / "printed" +
           "'\n";
  }

  std::string savedPath;
};

TEST_F(PrinterTest, PrinterNamesSendTheReportToLp) {
  MakeDoublet(d);
  InstallLp(Recording() + "echo request id is PRN-1\n");
  // Upper or lower case makes no difference, and one colon may follow the name. The recording is
  // removed before each name so that an earlier report cannot pass for this one.
  for (const char* name : {"PRN", "prn:", "Lpt1", "LPT2:", "lpt3"}) {
    ::unlink((dir / "printed").c_str());
    EXPECT_EQ(Report(name, "\"Doublet, cemented\""), "") << name;
    EXPECT_EQ(ReadFile(dir / "printed"), kDoubletReport) << name;
    // lp's own messages do not reach the screen.
    EXPECT_EQ(ReadFile(dir / "output"), "/dev/null\n") << name;
  }
}

TEST_F(PrinterTest, OtherNamesAreFiles) {
  // Near misses: a port number above 3, no number, a second colon, an extension, another device,
  // and a path that only ends in PRN.
  for (const char* name : {"LPT4", "PRN.txt", "LPT1::", "CON", "LPT", "dir/PRN"})
    EXPECT_FALSE(IsPrinterName(name)) << name;
  MakeDoublet(d);
  InstallLp(Recording());
  EXPECT_EQ(Report(dir / "PRN", "\"Doublet, cemented\""), "");
  EXPECT_EQ(ReadFile(dir / "PRN"), kDoubletReport);
  EXPECT_EQ(ReadFile(dir / "printed"), ""); // lp never ran
}

TEST_F(PrinterTest, ANoLpOrAFailingLpIsADeviceError) {
  MakeDoublet(d);
  const struct {
    const char* lp; // nullptr: no lp on PATH
    const char* error;
  } cases[] = {
      {nullptr, "Device unavailable"},
      {"cat > /dev/null\nexit 1\n", "Device fault"},
      {"exit 3\n", "Device fault"}, // gone before the report is written to it
      {"kill -9 $$\n", "Device fault"},
  };
  for (const auto& c : cases) {
    if (c.lp) {
      InstallLp(c.lp);
    } else {
      ::setenv("PATH", (dir / "no-bin").c_str(), 1);
    }
    // With no lp the title is never asked: its answer would be left over.
    keys.Answer({"LPT1"});
    // Opening the printer fails before the title is asked when there is no lp. Either way, the
    // check that no keys are left proves how far the dialogue went.
    if (c.lp) keys.Answer({"title"});
    std::string error;
    try {
      MakeReport(s);
    } catch (const RunTimeError& e) {
      error = e.Message();
    }
    s.files.CloseAll();
    EXPECT_EQ(error, c.error) << (c.lp ? c.lp : "no lp");
    EXPECT_EQ(keys.KeysLeft(), 0u);
  }
}

TEST_F(PrinterTest, AnLpThatNeverFinishesIsADeviceTimeout) {
  MakeDoublet(d);
  // The script takes the whole report first, so only its failure to exit is tested. With exec the
  // sleep replaces the shell, leaving one process and not a shell with a child.
  InstallLp("cat > /dev/null\nexec sleep 30\n");
  s.files.SetPrinterTimeLimit(std::chrono::milliseconds(300));
  keys.Answer({"PRN", "title"});
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  try {
    MakeReport(s);
  } catch (const RunTimeError& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "Device timeout");
  // Far above the 300 ms limit but well below the 30 s sleep, so a slow machine passes while
  // waiting for lp to finish does not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(s.files.IsOpen(3));
}

TEST_F(PrinterTest, AnLpThatHasGoneAwayIsADeviceFaultNotTheProgramsEnd) {
  // lp closes its input at once and says so; the report is written after.
  InstallLp("exec 0<&-\ntouch '" + dir / "closed" + "'\nexit 0\n");
  Channels files;
  files.OpenForWriting("PRN", 3);
  struct stat st {};
  // Waits up to 5 s (500 times 10 ms) for the marker. Writing sooner could reach an input that is
  // still open, and the case would not be tested.
  for (int i = 0; i < 500 && ::stat((dir / "closed").c_str(), &st) != 0; ++i) ::usleep(10000);
  ASSERT_EQ(::stat((dir / "closed").c_str(), &st), 0);
  files.PrintRecord(3, {std::string_view("a line nobody reads")});
  std::string error;
  try {
    // Writing to a pipe nobody reads raises SIGPIPE, which by default ends the process; here it
    // has to arrive as an error. The record above is printed outside the try, so the error is
    // expected from the close, which must free the channel all the same.
    files.CloseChannel(3);
  } catch (const RunTimeError& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "Device fault");
  EXPECT_FALSE(files.IsOpen(3));
}

} // namespace
} // namespace vitraro
