#include "files/results_file.h"

#include <new>

#include "files/file_system.h"
#include "model/slot_names.h"
#include "optics/workspace.h"
#include "text/answer.h"
#include "text/number_text.h"

namespace vitraro {

void OpenResultsFile(Channels& files, const std::string& name) {
  files.OpenForWriting(name, kResultsChannel, Replacement::InPlace);
}

void CloseResultsFile(Channels& files) { files.CloseChannel(kResultsChannel); }

namespace {

// The evaluations per wavelength of each variation option; any other option
// evaluates nothing.
long EvaluationsPerWavelength(Single option) {
  if (option == 0) return 1;
  if (option == 1) return 101;
  if (option == 2) return 121;
  if (option == 3) return 1331;
  return 0;
}

// The varied parameters as columns, in the order the run's scan looks at
// them; scan receives, for each parameter line of an evaluation in turn, the
// column of its parameter.
void ScanLayout(const Design& d, ResultsTable& table, std::vector<std::size_t>& scan) {
  for (const ScannedParameter& p : ScanOrder(d)) {
    table.parameters.push_back({p, ParameterName(p), p.given, p.counter});
    if (p.given) scan.push_back(table.parameters.size() - 1);
  }
}

// The value a parameter holds when the run starts, before any line of it.
Double StartValue(const Workspace& start, const ResultsParameter& p) {
  return p.surface ? start.CurrentCurvature(p.slot) : start.CurrentDistance(p.slot);
}

// The lines of the text, each without its line end (CR LF, CR or LF).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string LineCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

[[noreturn]] void Refuse(std::size_t line, const std::string& what) {
  throw UserError(UserErrorKind::ResultsFile, "line " + std::to_string(line) + ": " + what);
}

// A line shown in a message: as it stands, cut short when long.
std::string Quoted(std::string_view line) {
  constexpr std::size_t kShown = 40;
  std::string shown(line.substr(0, kShown));
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
  return "\"" + shown + (line.size() > kShown ? "...\"" : "\"");
}

// The numbers of one line by the input rule, or a refusal saying what kind of
// line the run writes there.
std::vector<Value> ReadLine(std::string_view line, std::size_t number, std::span<const ValueKind> kinds,
                            const std::string& expected) {
  if (line.find_first_not_of(" \t") == std::string_view::npos)
    Refuse(number, "the line is empty; the run writes " + expected + " here");
  const ParsedAnswer answer = ParseAnswer(line, kinds);
  if (!answer.accepted) {
    const std::string why = answer.message.empty() ? "" : " (" + answer.message + ")";
    Refuse(number, Quoted(line) + why + " is not " + expected);
  }
  return answer.values;
}

// Whether a value read from a parameter line is the sample the run gave: the
// DOUBLE itself, or what its write form (16 digits) reads back as.
bool AsWritten(Double value, Double sample) {
  return value == sample || value == std::get<Double>(LeadingNumber(WriteForm(sample), ValueKind::Double));
}

// The file ends at line at + 1, where the design's run writes the line
// expected.
void RefuseAtTheEnd(std::size_t at, std::size_t lineCount, std::size_t expectedLines, const std::string& expected) {
  if (at >= lineCount)
    Refuse(at + 1, "the file ends; the design's run writes " + LineCount(expectedLines) + ", " + expected + " next");
}

// The value of parameter p on line at + 1 must be the sample the run gives it
// at evaluation e of the pass.
void CheckSample(const Design& d, const ResultsParameter& p, long e, Double value, std::size_t at,
                 std::string_view line) {
  const long j = SampleAt(d.VariedCount, p.counter, e);
  const Double sample = SampleGiven(d, p, j);
  if (!AsWritten(value, sample))
    Refuse(at + 1, Quoted(line) + " holds " + WriteForm(value) + ", but this design's run gives " + p.name +
                       " its sample " + std::to_string(j) + " here, " + WriteForm(sample));
}

} // namespace

ResultsTable ReadResultsTable(const Design& d, std::string_view text) {
  // The values the run starts from: sample 0 of every surface and distance,
  // a first distance sample of 0 as the run takes it.
  Workspace start(d);
  TakeFirstSamples(d, start);

  ResultsTable table;
  std::vector<std::size_t> scan;
  ScanLayout(d, table, scan);
  // Each evaluation: a parameter line per parameter given a sample (none
  // under option 0), then the focal-distance line.
  const long evaluations = EvaluationsPerWavelength(d.VariedCount);

  const std::vector<std::string_view> lines = SplitLines(text);
  std::size_t at = 0; // the next line to read
  std::size_t expectedLines = 0;
  for ([[maybe_unused]] Single pass : CountSingle(0, Extended(d.WavelengthCount) - 1))
    expectedLines += static_cast<std::size_t>(evaluations) * (scan.size() + 1);

  std::vector<Double> values;
  for (const ResultsParameter& p : table.parameters) values.push_back(StartValue(start, p));

  static constexpr ValueKind kParameterLine[] = {ValueKind::Double, ValueKind::Double};
  static constexpr ValueKind kFocalLine[] = {ValueKind::Single};
  for (Single pass : CountSingle(0, Extended(d.WavelengthCount) - 1)) {
    const Single w = StoreSingle(Extended(pass) + 1);
    const Double wavelength = d.Wavelength(w);
    // The wavelength as a parameter line gives it: its write form read back.
    const std::string wavelengthText = WriteForm(wavelength);
    const Double wavelengthRead = std::get<Double>(LeadingNumber(wavelengthText, ValueKind::Double));
    for (long e = 0; e < evaluations; ++e) {
      for (const std::size_t column : scan) {
        const ResultsParameter& p = table.parameters[column];
        const std::string expected = "a parameter line \"" + wavelengthText + ",value\" of " + p.name;
        RefuseAtTheEnd(at, lines.size(), expectedLines, expected);
        const auto items = ReadLine(lines[at], at + 1, kParameterLine, expected);
        if (std::get<Double>(items[0]) != wavelengthRead)
          Refuse(at + 1,
                 Quoted(lines[at]) + " is not " + expected + " (wavelength " + WriteForm(w) + " of the design)");
        const Double value = std::get<Double>(items[1]);
        CheckSample(d, p, e, value, at, lines[at]);
        values[column] = value;
        ++at;
      }
      const std::string expected = "a focal-distance line (one number)";
      RefuseAtTheEnd(at, lines.size(), expectedLines, expected);
      const auto items = ReadLine(lines[at], at + 1, kFocalLine, expected);
      table.rows.push_back({wavelength, values, std::get<Single>(items[0])});
      ++at;
    }
  }
  if (at < lines.size())
    Refuse(at + 1, "the design's run writes only " + LineCount(expectedLines) + ", but the file goes on");
  return table;
}

ResultsTable ReadResultsFile(const Design& d, const std::string& path) {
  std::string text;
  try {
    text = ReadWholeFile(path);
  } catch (const RunTimeError& error) {
    throw UserError(UserErrorKind::ResultsFile, path + ": " + error.Message());
  } catch (const std::bad_alloc&) {
    throw UserError(UserErrorKind::ResultsFile, path + ": Out of memory");
  }
  try {
    return ReadResultsTable(d, text);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::ResultsFile) throw;
    throw UserError(UserErrorKind::ResultsFile, path + ": " + refusal.what());
  }
}

} // namespace vitraro
