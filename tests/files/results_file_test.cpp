#include "files/results_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "files/channels.h"
#include "model/slot_names.h"
#include "optics/optics_support.h"
#include "optics/sweep.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

// A run of the sweep that keeps what the results file would hold and, for
// every evaluation, the value each parameter held in the working arrays.
class Recorder : public SweepReceiver {
public:
  explicit Recorder(const Design& d) : d_(d), work(d) {}
  void Run() { RunSweep(d_, work, InputRayOf(d_), *this); }
  void WavelengthStarted(Single w) override { wavelength = d_.Wavelength(w); }
  void ParameterGiven(const ParameterLine& line) override {
    AppendWrittenRecord(text, {line.wavelengthMetres, line.value});
    slotsGiven.insert({line.surface, line.slot});
    given.push_back(line);
  }
  void Evaluated(const Evaluation& e) override {
    AppendWrittenRecord(text, {e.focalDistance});
    wavelengths.push_back(wavelength);
    focalDistances.push_back(e.focalDistance);
    std::map<std::pair<bool, long>, Double> held;
    for (long s = 1; s <= static_cast<long>(d_.SurfaceCount); ++s) held[{true, s}] = work.CurrentCurvature(s);
    for (long x = 0; x <= static_cast<long>(d_.DistanceCount); ++x) held[{false, x}] = work.CurrentDistance(x);
    values.push_back(held);
  }

  std::string text;
  std::set<std::pair<bool, long>> slotsGiven;
  std::vector<ParameterLine> given; // every parameter line, in the order of the file
  std::vector<Double> wavelengths;
  std::vector<Single> focalDistances;
  std::vector<std::map<std::pair<bool, long>, Double>> values;

private:
  const Design& d_;
  Workspace work;
  Double wavelength = 0;
};

struct VariedSlot {
  bool surface;
  long slot;
};

void Vary(Design& d, Single option, const std::vector<VariedSlot>& varied) {
  d.VariedCount = option;
  const Integer count = option == 1 ? 101 : 11;
  for (const VariedSlot& v : varied) {
    for (int j = 0; j <= 100; ++j) {
      if (v.surface)
        d.CurvatureSamples(v.slot, j) = 0.09 + 0.0002 * j + 0.001 * v.slot;
      else
        d.DistanceSamples(v.slot, j) = 0.005 + 0.0001 * j + 0.001 * v.slot;
    }
    (v.surface ? d.CurvatureSampleCount : d.DistanceSampleCount)(v.slot) = count;
  }
}

// The table read from a run's own results file labels every column and
// holds, row by row, exactly the values the run evaluated with.
TEST(ResultsTableTest, ReadsBackWhatTheRunEvaluated) {
  struct Case {
    const char* what;
    Single option;
    Single wavelengths;
    std::vector<VariedSlot> varied;
    std::vector<std::string> names; // expected columns, in scan order
    std::vector<bool> given;
  };
  const Case cases[] = {
      {"option 0", 0, 2, {}, {}, {}},
      {"option 1, a thickness", 1, 1, {{false, 1}}, {"thickness of element 1"}, {true}},
      {"option 1, a distance after a varied surface is never given a sample",
       1,
       2,
       {{true, 2}, {false, 1}, {false, 3}},
       {"surface 2 (element 1)", "thickness of element 1", "thickness of element 2"},
       {true, false, true}},
      {"option 2, surface and the thickness behind it, distance slot 0",
       2,
       1,
       {{true, 1}, {false, 0}, {true, 3}, {false, 3}},
       {"surface 1 (element 1)", "distance slot 0 (unused)", "surface 3 (element 2)", "thickness of element 2"},
       {true, true, true, true}},
      {"option 3, three parameters at three wavelengths",
       3,
       3,
       {{true, 4}, {false, 1}, {false, 2}},
       {"thickness of element 1", "spacing after element 1", "surface 4 (element 2)"},
       {true, true, true}},
      {"option 3, nothing varied", 3, 1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d;
    testing::FillLens(d, 2, c.wavelengths);
    d.DistanceSamples(3, 0) = 0; // run as the smallest distance
    Vary(d, c.option, c.varied);
    Recorder run(d);
    run.Run();

    const ResultsTable table = ReadResultsTable(d, run.text);
    ASSERT_EQ(table.parameters.size(), c.names.size());
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      EXPECT_EQ(table.parameters[k].name, c.names[k]) << k;
      EXPECT_EQ(table.parameters[k].given, c.given[k]) << k;
      EXPECT_EQ(run.slotsGiven.count({table.parameters[k].surface, table.parameters[k].slot}), c.given[k] ? 1u : 0u);
    }
    ASSERT_EQ(table.rows.size(), run.focalDistances.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const ResultsRow& row = table.rows[r];
      EXPECT_EQ(row.wavelengthMetres, run.wavelengths[r]) << r;
      // Seven digits do not always give the SINGLE back; they are all the file holds.
      EXPECT_EQ(WriteForm(row.focalDistance), WriteForm(run.focalDistances[r])) << r;
      ASSERT_EQ(row.values.size(), table.parameters.size());
      for (std::size_t k = 0; k < row.values.size(); ++k) {
        const ResultsParameter& p = table.parameters[k];
        // The file holds 16 digits; the run held the DOUBLE itself.
        EXPECT_NEAR(row.values[k], run.values[r].at({p.surface, p.slot}), 1e-15) << r << " " << p.name;
      }
    }
  }
}

// A parameter the run never gives a sample holds, in every row, the value
// the run starts from.
TEST(ResultsTableTest, ANeverGivenParameterHoldsTheValueTheRunStartsFrom) {
  Design d;
  testing::FillLens(d, 1, 1);
  d.DistanceSamples(1, 0) = 0;
  d.DistanceSamples(1, 100) = 0.02;
  d.DistanceSampleCount(1) = 101;
  d.CurvatureSampleCount(2) = 101;
  for (int j = 1; j <= 100; ++j) d.CurvatureSamples(2, j) = -0.1 - 0.001 * j;
  d.VariedCount = 1;
  Recorder run(d);
  Design before = d;
  run.Run();
  // Read against the design as it was saved before the run: the first
  // distance sample of 0 is taken as the run takes it.
  const ResultsTable table = ReadResultsTable(before, run.text);
  ASSERT_EQ(table.parameters.size(), 2u);
  EXPECT_FALSE(table.parameters[1].given);
  for (const ResultsRow& row : table.rows) EXPECT_EQ(row.values[1], Double{kSmallestDistance});
}

// CR LF is what the run writes; a file whose line ends became LF, or whose
// last line end is gone, is read the same.
TEST(ResultsTableTest, OtherLineEndsAreReadTheSame) {
  Design d;
  testing::FillLens(d, 1, 2);
  d.Wavelength(1) = 5.5e-7;
  d.VariedCount = 0;
  for (const char* text : {"12.5\r\n-3E-02\r\n", "12.5\n-3E-02\n", "12.5\r\n-3E-02", "12.5\r-3E-02\r"}) {
    SCOPED_TRACE(text);
    const ResultsTable table = ReadResultsTable(d, text);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].focalDistance, 12.5f);
    EXPECT_EQ(table.rows[0].wavelengthMetres, 5.5e-7);
    EXPECT_EQ(table.rows[1].focalDistance, -0.03f);
    EXPECT_EQ(table.rows[1].wavelengthMetres, d.Wavelength(2));
  }
}

// A file the design cannot have written is refused at its first line that
// does not fit, saying what the run writes there.
TEST(ResultsTableTest, AFileThatDoesNotFitIsRefusedAtItsFirstWrongLine) {
  Design d;
  testing::FillLens(d, 1, 1);
  d.Wavelength(1) = 5.5e-7;
  Design varied = d;
  varied.VariedCount = 1;
  varied.CurvatureSampleCount(2) = 101;
  for (int i = 0; i <= 100; ++i) varied.CurvatureSamples(2, i) = i;
  std::string full;
  for (int i = 0; i <= 100; ++i) full += ".00000055," + std::to_string(i) + "\r\n.1\r\n";

  struct Case {
    const char* what;
    const Design& design;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"option 0: a second line", d, ".1\r\n.2\r\n",
       "line 2: the design's run writes only 1 line, but the file goes on"},
      {"option 0: no line", d, "",
       "line 1: the file ends; the design's run writes 1 line, a focal-distance line (one number) next"},
      {"option 0: a parameter line", d, ".00000055,.1\r\n",
       "line 1: \".00000055,.1\" is not a focal-distance line (one number)"},
      {"option 0: text", d, "abc\r\n", "line 1: \"abc\" is not a focal-distance line (one number)"},
      {"option 0: an empty line", d, "\r\n",
       "line 1: the line is empty; the run writes a focal-distance line (one number) here"},
      {"option 0: too large for a SINGLE", d, "1E+39\r\n", "line 1: \"1E+39\" (Overflow) is not a focal-distance line"},
      {"option 1: a focal-distance line first", varied, ".1\r\n",
       "line 1: \".1\" is not a parameter line \".00000055,value\" of surface 2 (element 1)"},
      {"option 1: another wavelength", varied, ".00000065,1\r\n.1\r\n",
       "line 1: \".00000065,1\" is not a parameter line \".00000055,value\" of surface 2 (element 1) (wavelength 1"},
      {"option 1: three items", varied, ".00000055,1,2\r\n", "line 1: \".00000055,1,2\" is not a parameter line"},
      {"option 1: cut short", varied, full.substr(0, full.size() - 4),
       "line 202: the file ends; the design's run writes 202 lines, a focal-distance line (one number) next"},
      {"option 1: cut after a whole evaluation", varied, full.substr(0, full.find(".00000055,100")),
       "line 201: the file ends; the design's run writes 202 lines, a parameter line"},
      {"option 1: one line too many", varied, full + ".1\r\n", "line 203: the design's run writes only 202 lines"},
      {"option 1: a value changed", varied,
       std::string(full).replace(full.find(".00000055,50\r\n"), 12, ".00000055,51"),
       "line 101: \".00000055,51\" holds 51, but this design's run gives surface 2 (element 1) its sample 50 here, "
       "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadResultsTable(c.design, c.text);
      ADD_FAILURE() << "accepted";
    } catch (const UserError& refusal) {
      EXPECT_EQ(refusal.Kind(), UserErrorKind::ResultsFile);
      EXPECT_EQ(std::string(refusal.what()).substr(0, c.message.size()), c.message) << refusal.what();
    }
  }
  // The whole file fits.
  EXPECT_EQ(ReadResultsTable(varied, full).rows.size(), 101u);
}

// Every parameter value must be the sample the design's run gives at that
// line: its write form, or the DOUBLE itself written with more digits. The
// first value that is not, wherever it lies and whichever counter its
// parameter follows, is refused at its line, naming the parameter and the
// sample.
TEST(ResultsTableTest, AParameterValueOtherThanTheRunsSampleIsRefusedAtItsLine) {
  struct Case {
    const char* what;
    Single option;
    std::vector<VariedSlot> varied;
  };
  const Case cases[] = {
      {"option 1, a surface", 1, {{true, 3}}},
      {"option 2, a thickness and a spacing", 2, {{false, 1}, {false, 2}}},
      {"option 3, three parameters", 3, {{true, 1}, {false, 2}, {true, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design d;
    testing::FillLens(d, 2, 2);
    Vary(d, c.option, c.varied);
    Recorder run(d);
    run.Run();

    std::vector<std::string> lines;
    for (std::size_t at = 0; at < run.text.size();) {
      const std::size_t end = run.text.find("\r\n", at);
      lines.push_back(run.text.substr(at, end - at));
      at = end + 2;
    }
    // The value of a parameter line (its exponent letter D read as E).
    auto valueOf = [](const std::string& line) {
      std::string value = line.substr(line.find(',') + 1);
      if (const std::size_t exponent = value.find('D'); exponent != std::string::npos) value[exponent] = 'E';
      return Double{std::stod(value)};
    };
    auto join = [](const std::vector<std::string>& some) {
      std::string text;
      for (const std::string& line : some) text += line + "\r\n";
      return text;
    };
    // The values as DOUBLEs with 17 digits: the same numbers.
    std::vector<std::string> exact = lines;
    for (std::string& line : exact) {
      const std::size_t comma = line.find(',');
      if (comma == std::string::npos) continue;
      char digits[40];
      std::snprintf(digits, sizeof digits, "%.17E", valueOf(line));
      line = line.substr(0, comma + 1) + digits;
    }
    EXPECT_EQ(ReadResultsTable(d, join(exact)).rows.size(), run.focalDistances.size());

    // The first, a middle and the last parameter line, each given another
    // value or changed in its last digit by 5 (more than a DOUBLE's step at
    // 16 digits).
    std::vector<std::size_t> parameterLines;
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k].find(',') != std::string::npos) parameterLines.push_back(k);
    ASSERT_EQ(parameterLines.size(), run.given.size());
    for (const std::size_t n : {std::size_t{0}, run.given.size() / 2 + 1, run.given.size() - 1}) {
      const std::size_t k = parameterLines[n];
      const ParameterLine& given = run.given[n];
      for (const bool lastDigit : {false, true}) {
        std::vector<std::string> changed = lines;
        std::string& line = changed[k];
        if (lastDigit) {
          char& digit = line[line.find_last_of("0123456789")];
          digit = static_cast<char>(digit >= '5' ? digit - 5 : digit + 5);
        } else {
          line = line.substr(0, line.find(',') + 1) + (line.back() == '1' ? ".5" : "1");
        }
        SCOPED_TRACE(line);
        const std::string found = WriteForm(valueOf(line));
        try {
          ReadResultsTable(d, join(changed));
          ADD_FAILURE() << "accepted";
        } catch (const UserError& refusal) {
          EXPECT_EQ(refusal.Kind(), UserErrorKind::ResultsFile);
          std::string expected = "line " + std::to_string(k + 1) + ": \"";
          expected += line;
          expected += "\" holds " + found + ", but this design's run gives ";
          expected += ParameterName(given) + " its sample " + std::to_string(given.sample) + " here, ";
          expected += WriteForm(given.value);
          EXPECT_EQ(std::string(refusal.what()), expected);
        }
      }
    }
  }
}

// The writer puts the run's lines on the results channel as the reader
// takes them: the file holds the text the run hands over, and reads back
// with a row for every evaluation.
TEST(ResultsWriterTest, WritesTheLinesOfTheRunOnItsChannel) {
  testing::ScratchDirectory dir;
  Design d;
  testing::FillLens(d, 2, 2);
  d.DistanceSamples(3, 0) = 0; // run as the smallest distance
  Vary(d, 2, {{true, 1}, {false, 3}});
  Recorder run(d);
  run.Run();

  Channels files;
  OpenResultsFile(files, dir / "results");
  ResultsWriter writer(files);
  Workspace work(d);
  RunSweep(d, work, InputRayOf(d), writer);
  CloseResultsFile(files);
  EXPECT_FALSE(files.IsOpen(kResultsChannel));
  EXPECT_EQ(testing::ReadFile(dir / "results"), run.text);
  EXPECT_EQ(ReadResultsFile(d, dir / "results").rows.size(), 242u);
}

TEST(ResultsTableTest, TheFileIsNamedInItsRefusals) {
  testing::ScratchDirectory dir;
  Design d;
  testing::FillLens(d, 1, 1);
  testing::WriteFile(dir / "results", "1\r\n2\r\n");
  try {
    ReadResultsFile(d, dir / "results");
    ADD_FAILURE() << "accepted";
  } catch (const UserError& refusal) {
    EXPECT_EQ(refusal.Kind(), UserErrorKind::ResultsFile);
    EXPECT_EQ(std::string(refusal.what()),
              dir / "results" + ": line 2: the design's run writes only 1 line, but the file goes on");
  }
  try {
    ReadResultsFile(d, dir / "missing");
    ADD_FAILURE() << "accepted";
  } catch (const UserError& refusal) {
    EXPECT_EQ(refusal.Kind(), UserErrorKind::ResultsFile);
    EXPECT_EQ(std::string(refusal.what()), dir / "missing" + ": File not found");
  }
}

} // namespace
} // namespace vitraro
