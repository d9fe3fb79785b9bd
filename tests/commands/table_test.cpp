#include "commands/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "commands/command_support.h"
#include "optics/optics_support.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::RunCommand;

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return parts;
    at = end + separator.size();
  }
}

struct Varied {
  char kind;
  int slot;
  // The sweep counter it follows: 0 innermost (option 1's i, option 2's b,
  // option 3's C), 1 next, 2 outermost; -1 never given a sample.
  int counter;
};

class TableCommandTest : public ::testing::Test {
protected:
  Double Sample(const Varied& v, int j) const {
    return (v.kind == 'S' ? d.CurvatureSamples : d.DistanceSamples)(v.slot, j);
  }
  // A two-element design at two wavelengths, varied as given, saved; its
  // results file written by the sweep command.
  void Make(Single option, const std::vector<Varied>& varied) {
    testing::FillLens(d, 2, 2);
    d.VariedCount = option;
    for (const Varied& v : varied) testing::VarySlot(d, v.kind, v.slot, option == 1 ? 101 : 11);
    WriteDesignFile(design, d);
    const auto o = RunCommand({"sweep", design, "--ray", "0,.001", "-o", results});
    ASSERT_EQ(o.status, 0) << o.err;
  }

  testing::ScratchDirectory dir;
  Design d;
  std::string design = dir / "design";
  std::string results = dir / "results";
};

// Every row of the CSV: the wavelength of its pass in nm, each parameter at
// the sample its counter gives (a never-given one at sample 0 throughout),
// the focal distance of the results file's line.
TEST_F(TableCommandTest, LabelsAndValuesForOptionsOneToThree) {
  struct Case {
    const char* what;
    Single option;
    std::vector<Varied> varied;
    std::string header;
    long evaluations;
  };
  const Case cases[] = {
      {"option 1, the thickness after a varied surface never given",
       1,
       {{'S', 2, 0}, {'D', 1, -1}, {'D', 2, 0}},
       "\"wavelength (nm)\",\"surface 2 (element 1) (m)\",\"thickness of element 1 (m)\",\"spacing after element 1 "
       "(m)\","
       "\"focal distance (m)\"",
       101},
      {"option 2",
       2,
       {{'D', 1, 0}, {'S', 4, 1}},
       "\"wavelength (nm)\",\"thickness of element 1 (m)\",\"surface 4 (element 2) (m)\",\"focal distance (m)\"",
       121},
      {"option 3",
       3,
       {{'S', 1, 0}, {'D', 2, 1}, {'D', 3, 2}},
       "\"wavelength (nm)\",\"surface 1 (element 1) (m)\",\"spacing after element 1 (m)\",\"thickness of element 2 "
       "(m)\","
       "\"focal distance (m)\"",
       1331},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.option, c.varied);
    const auto o = RunCommand({"table", design, results, "--csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto lines = Split(o.out, "\r\n");
    ASSERT_EQ(lines.size(), 2 * c.evaluations + 2u); // header, rows, and nothing after the last CR LF
    EXPECT_EQ(lines[0], c.header);
    EXPECT_EQ(lines.back(), "");

    // The focal distances, the last line of each evaluation in the file.
    std::vector<std::string> focal;
    for (const std::string& line : testing::ResultLines(results))
      if (line.find(',') == std::string::npos) focal.push_back(line);
    ASSERT_EQ(focal.size(), 2u * c.evaluations);

    for (long r = 0; r < 2 * c.evaluations; ++r) {
      const auto fields = Split(lines[r + 1], ",");
      ASSERT_EQ(fields.size(), c.varied.size() + 2) << lines[r + 1];
      EXPECT_NEAR(std::stod(fields[0]), r < c.evaluations ? 500 : 600, 1e-9) << r;
      const long e = r % c.evaluations;
      const long counters[] = {c.option == 1 ? e : e % 11, e / 11 % 11, e / 121};
      for (std::size_t k = 0; k < c.varied.size(); ++k) {
        const Varied& v = c.varied[k];
        const Double expected = v.counter < 0 ? Sample(v, 0) : Sample(v, static_cast<int>(counters[v.counter]));
        EXPECT_NEAR(std::stod(fields[k + 1]), expected, 1e-15) << r << " " << k;
      }
      EXPECT_EQ(std::stof(fields.back()), std::stof(focal[r])) << r;
    }
  }
}

// The text table: the note on a parameter never given a sample, the labels,
// aligned columns.
TEST_F(TableCommandTest, TheTextTableForATerminal) {
  Make(1, {{'S', 2, 0}, {'D', 1, -1}});
  const auto o = RunCommand({"table", design, results});
  ASSERT_EQ(o.status, 0) << o.err;
  auto lines = Split(o.out, "\n");
  ASSERT_EQ(lines.size(), 3 + 1 + 202 + 1u);
  EXPECT_EQ(lines[0], "Note: thickness of element 1 is varied, but the run never gives it a sample");
  EXPECT_EQ(lines[2], "its column holds the value the run starts from.");
  lines.erase(lines.begin(), lines.begin() + 2);
  EXPECT_EQ(lines[1], "wavelength (nm)  surface 2 (element 1) (m)  thickness of element 1 (m)  focal distance (m)");
  // Each value to 7 digits, right-aligned under its label.
  char focal[32];
  std::snprintf(focal, sizeof focal, "%.7g", std::stof(testing::ResultLines(results)[1]));
  const auto right = [](const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
  };
  EXPECT_EQ(lines[2],
            right("500", 15) + "  " + right("0.20002", 25) + "  " + right("0.01001", 26) + "  " + right(focal, 18));
  for (std::size_t k = 1; k + 1 < lines.size(); ++k) EXPECT_EQ(lines[k].size(), lines[1].size()) << k;
}

// A preset wavelength (a SINGLE nanometre value in metres) reads in
// nanometres as it was chosen, not with the rounding of the SINGLE
// (656.299987792969) nor that of the conversion (486.09999999999997); a
// wavelength that no SINGLE of nanometres gives keeps its 15 digits.
TEST(CsvTest, WavelengthsInNanometresWithoutTheConversionsLastDigit) {
  ResultsTable table;
  table.rows.push_back({4.861e-7, {}, Single{0.25f}});
  table.rows.push_back({Double{Single{656.3f}} * 1e-9, {}, Single{-1.5f}});
  table.rows.push_back({656.27123456789e-9, {}, Single{0.1f}});
  EXPECT_EQ(ResultsCsv(table), "\"wavelength (nm)\",\"focal distance (m)\"\r\n486.1,0.25\r\n656.3,-1.5\r\n"
                               "656.27123456789,0.1\r\n");
  // In mm, each length's point moved: the SINGLE focal distance from its
  // shortest text, a DOUBLE from its product.
  table.parameters.push_back({{true, 1}, "surface 1 (element 1)"});
  for (ResultsRow& row : table.rows) row.values = {0.1234};
  EXPECT_EQ(ResultsCsv(table, *FindReportUnit("mm")),
            "\"wavelength (nm)\",\"surface 1 (element 1) (mm)\",\"focal distance (mm)\"\r\n486.1,123.4,250\r\n"
            "656.3,123.4,-1500\r\n656.27123456789,123.4,100\r\n");
}

// A wavelength beyond what a DOUBLE holds in nanometres is still shown, in
// the text and in the CSV.
TEST_F(TableCommandTest, AWavelengthTooLargeForNanometresInADouble) {
  testing::FillLens(d, 1, 1);
  d.Wavelength(1) = 1e300;
  WriteDesignFile(design, d);
  ASSERT_EQ(RunCommand({"sweep", design, "--ray", "0,.001", "-o", results}).status, 0);
  const auto text = RunCommand({"table", design, results});
  EXPECT_EQ(text.status, 0) << text.err;
  // Right-aligned under "wavelength (nm)".
  EXPECT_NE(text.out.find("wavelength (nm)  focal distance (m)\n         1e+309  "), std::string::npos) << text.out;
  const auto csv = RunCommand({"table", design, results, "--csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_TRUE(csv.out.starts_with("\"wavelength (nm)\",\"focal distance (m)\"\r\n1e+309,")) << csv.out;
}

TEST(CsvTest, FieldsAreQuotedWithTheirQuotesDoubled) {
  EXPECT_EQ(CsvField("focal distance"), "\"focal distance\"");
  EXPECT_EQ(CsvField("a \"b\", c"), "\"a \"\"b\"\", c\"");
  EXPECT_EQ(CsvField("two\r\nlines"), "\"two\r\nlines\"");
  EXPECT_EQ(CsvField(""), "\"\"");
}

// A results file of as many lines from another design, or with one value
// changed, is refused by table and plot at its first line that holds another
// value than the design's run gives there.
TEST_F(TableCommandTest, AResultsFileOfAnotherDesignOrWithAValueChangedIsRefused) {
  Make(1, {{'S', 2, 0}}); // design A: surface 2 over 101 samples
  const std::string ofA = results;
  Design b;
  testing::FillLens(b, 2, 2);
  b.VariedCount = 1;
  b.DistanceSampleCount(1) = 101;
  for (int j = 0; j <= 100; ++j) b.DistanceSamples(1, j) = 0.01 + j * 0.0001;
  WriteDesignFile(dir / "B", b);

  std::vector<std::string> lines = testing::ResultLines(ofA);
  ASSERT_EQ(lines[114], ".0000005,.25702");
  lines[114] = ".0000005,.25703";
  std::string changed;
  for (const std::string& line : lines) changed += line + "\r\n";
  testing::WriteFile(dir / "changed", changed);

  struct Case {
    std::string design, results, message;
  };
  const Case cases[] = {
      {dir / "B", ofA,
       ofA + ": line 1: \".0000005,.20002\" holds .20002, but this design's run gives thickness of element 1 its "
             "sample 0 here, .01"},
      {design, dir / "changed",
       dir / "changed" +
           ": line 115: \".0000005,.25703\" holds .25703, but this design's run gives surface 2 (element 1) its "
           "sample 57 here, .25702"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"table", c.design, c.results},
          std::vector<std::string>{"plot", c.design, c.results, "-o", dir / "plot.svg"}}) {
      SCOPED_TRACE(arguments[0] + " " + c.results);
      const auto o = RunCommand(arguments);
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err, "vitraro: " + c.message + "\n");
      EXPECT_EQ(o.out, "");
      EXPECT_FALSE(testing::Exists(dir / "plot.svg"));
    }
  }
}

TEST_F(TableCommandTest, AResultsFileThatDoesNotFitIsRefused) {
  Make(2, {{'D', 1, 0}});
  // The same design with a second varied parameter: its run writes 3 lines
  // per evaluation, the file has 2.
  d.CurvatureSampleCount(1) = 11;
  WriteDesignFile(dir / "other design", d);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;   // how the message starts
    std::string also = ""; // and what follows
  };
  const Case cases[] = {
      // Its line 1, the thickness's first sample, is where the other
      // design's run gives the surface its first sample.
      {{"table", dir / "other design", results},
       1,
       "vitraro: " + results +
           ": line 1: \".0000005,.01001\" holds .01001, but this design's run gives surface 1 (element 1) its "
           "sample 0 here, .11\n"},
      {{"table", design, dir / "missing"}, 1, "vitraro: " + dir / "missing" + ": File not found\n"},
      {{"table", dir / "missing", results}, 1, "vitraro: " + dir / "missing" + ": File not found\n"},
      {{"table", design}, 2, ""},
      {{"table", design, results, "extra"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.size());
    const auto o = RunCommand(c.arguments);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "");
    if (!c.message.empty()) {
      EXPECT_TRUE(o.err.starts_with(c.message)) << o.err;
      EXPECT_TRUE(o.err.ends_with(c.also)) << o.err;
    } else
      EXPECT_NE(o.err.find("vitraro --help"), std::string::npos) << o.err;
  }
}

} // namespace
} // namespace vitraro
