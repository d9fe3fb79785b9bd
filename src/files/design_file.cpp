#include "files/design_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "files/channels.h"
#include "files/file_system.h"
#include "files/strict_reading.h"
#include "model/run_time_error.h"
#include "text/number_shape.h"
#include "text/number_text.h"

namespace vitraro {

namespace {
constexpr int kDesignChannel = 1;

// The element counts the design tables can be sized for: below .25 the
// distance tables would get a negative bound, above 40.25 the curvature
// samples would pass the size limit of one table.
constexpr Single kFewestElements = 0.25f;
constexpr Single kMostElements = 40.25f;
// Samples 0..100 of a slot.
constexpr Integer kMostSamples = 101;

// A design file the model cannot take: the message names the line.
[[noreturn]] void Refuse(int line, const std::string& what, SourcePlace where = SourcePlace::current()) {
  throw RunTimeError(ErrorKind::DesignFileRefusal, "Design file line " + std::to_string(line) + ": " + what, where);
}

// The numbers of a design file one after another, as the dialogue reads
// them (the file reading rule) or as the commands read them (strictly, line
// by line: the header line holds the seven counts, every other line one
// number).
class DesignNumbers {
public:
  explicit DesignNumbers(bool strictly) : strict(strictly) {}
  virtual ~DesignNumbers() = default;
  // The next number as the kind asked; "what" names it.
  virtual Value Read(ValueKind kind, const char* what) = 0;
  // The line of the number last read (or refused).
  virtual int Line() = 0;
  // Read strictly: the design must also be one the dialogue can make (a
  // whole option, sample counts that go with it).
  const bool strict;
};

// Through a channel, by the file reading rule.
class ChannelNumbers : public DesignNumbers {
public:
  explicit ChannelNumbers(Channels& f) : DesignNumbers(false), f_(f) {}
  Value Read(ValueKind kind, const char*) override { return f_.ReadNumber(kDesignChannel, kind); }
  int Line() override { return f_.LineOfLastItem(kDesignChannel); }

private:
  Channels& f_;
};

// Line by line, strictly.
class StrictDesignNumbers : public DesignNumbers {
public:
  explicit StrictDesignNumbers(StrictNumbers& lines) : DesignNumbers(true), lines_(lines) {}
  Value Read(ValueKind kind, const char* what) override {
    if (left_ == 0) {
      const bool header = lines_.Line() == 0;
      left_ = header ? kHeaderValues : 1;
      lines_.StartLine(left_, header ? "header" : what, "the seven counts of a header line");
    }
    --left_;
    return lines_.Read(kind);
  }
  int Line() override { return lines_.Line(); }

private:
  static constexpr std::size_t kHeaderValues = 7;
  StrictNumbers& lines_;
  std::size_t left_ = 0;
};

// Reads one number of the design file; a number too large for its kind is
// refused with its line and what it stands for.
template <typename T>
T ReadValue(DesignNumbers& f, ValueKind kind, const char* what, int& line) {
  try {
    Value v = f.Read(kind, what);
    line = f.Line();
    return std::get<T>(v);
  } catch (const RunTimeError& error) {
    if (error.Kind() != ErrorKind::Overflow) throw;
    Refuse(f.Line(), std::string(what) + " is too large");
  }
}

Single ReadSingle(DesignNumbers& f, const char* what, int& line) {
  return ReadValue<Single>(f, ValueKind::Single, what, line);
}
Double ReadDouble(DesignNumbers& f, const char* what) {
  int line = 0;
  return ReadValue<Double>(f, ValueKind::Double, what, line);
}

struct Counts {
  Single elements, matrices, surfaces, distances, media, wavelengths, varied;
};

// The seven counts of the header, each checked against what the design model
// can take before anything is sized or stored from them.
Counts ReadCounts(DesignNumbers& f) {
  Counts n{};
  int line[7] = {};
  n.elements = ReadSingle(f, "element count", line[0]);
  n.matrices = ReadSingle(f, "matrix count", line[1]);
  n.surfaces = ReadSingle(f, "surface count", line[2]);
  n.distances = ReadSingle(f, "distance count", line[3]);
  n.media = ReadSingle(f, "medium count", line[4]);
  n.wavelengths = ReadSingle(f, "wavelength count", line[5]);
  n.varied = ReadSingle(f, "option", line[6]);

  if (!(n.elements >= kFewestElements && n.elements <= kMostElements))
    Refuse(line[0], "element count " + WriteForm(n.elements) + " is outside .25 to 40.25");
  Design derived;
  derived.ElementCount = n.elements;
  DeriveCounts(derived);
  const struct {
    Single read, expected;
    int line;
    const char* name;
  } counts[] = {{n.matrices, derived.MatrixCount, line[1], "matrix count "},
                {n.surfaces, derived.SurfaceCount, line[2], "surface count "},
                {n.distances, derived.DistanceCount, line[3], "distance count "},
                {n.media, derived.MediumCount, line[4], "medium count "}};
  // A count is written with 7 digits and the element count it is checked
  // against comes back from its own 7 digits, so a saved non-whole design
  // agrees only to that precision; anything further off does not follow N.
  const Extended tolerance = 1e-5L * std::max(Extended(1), Extended(n.elements));
  for (const auto& c : counts)
    if (std::fabs(Extended(c.read) - c.expected) > tolerance)
      Refuse(c.line, c.name + WriteForm(c.read) + " should be " + WriteForm(c.expected) + " for element count " +
                         WriteForm(n.elements));
  if (!(n.wavelengths >= 1 && n.wavelengths <= 3))
    Refuse(line[5], "wavelength count " + WriteForm(n.wavelengths) + " is outside 1 to 3");
  if (!(n.varied >= 0 && n.varied <= 3)) Refuse(line[6], "option " + WriteForm(n.varied) + " is outside 0 to 3");
  if (f.strict && n.varied != std::floor(n.varied))
    RefuseLine(StrictFault::DoesNotFitTheDesign, line[6], "option " + WriteForm(n.varied) + " is not 0, 1, 2 or 3");
  return n;
}

// The sample count of a surface or distance, 1 to 101; read strictly, one
// that the option gives a parameter: 1, or 101 under option 1, 11 under
// options 2 and 3.
Integer ReadSampleCount(DesignNumbers& f, Single option) {
  int line = 0;
  const Integer n = ReadValue<Integer>(f, ValueKind::Integer, "sample count", line);
  if (n < 1 || n > kMostSamples) Refuse(line, "sample count " + WriteForm(n) + " is outside 1 to 101");
  if (f.strict) {
    const Integer varied = option == 1 ? 101 : 11;
    if (option == 0 && n != 1)
      RefuseLine(StrictFault::DoesNotFitTheDesign, line,
                 "sample count " + WriteForm(n) + " does not go with option 0 (1 sample: nothing is varied)");
    if (n != 1 && n != varied)
      RefuseLine(StrictFault::DoesNotFitTheDesign, line,
                 "sample count " + WriteForm(n) + " does not go with option " + WriteForm(option) + " (1 or " +
                     WriteForm(varied) + " samples)");
  }
  return n;
}

void StoreCounts(Design& d, const Counts& n) {
  d.ElementCount = n.elements;
  d.MatrixCount = n.matrices;
  d.SurfaceCount = n.surfaces;
  d.DistanceCount = n.distances;
  d.MediumCount = n.media;
  d.WavelengthCount = n.wavelengths;
  d.VariedCount = n.varied;
}

// Everything after the header, into the tables sized from it.
void ReadSamplesAndMedia(DesignNumbers& f, Design& d) {
  for (Single slot : CountSingle(1, d.SurfaceCount)) {
    d.CurvatureSampleCount(slot) = ReadSampleCount(f, d.VariedCount);
    const Integer count = d.CurvatureSampleCount(slot);
    for (int k = 0; k <= count - 1; ++k) d.CurvatureSamples(slot, k) = ReadDouble(f, "curvature");
  }
  for (Single slot : CountSingle(1, d.DistanceCount)) {
    d.DistanceSampleCount(slot) = ReadSampleCount(f, d.VariedCount);
    const Integer count = d.DistanceSampleCount(slot);
    for (int k = 0; k <= count - 1; ++k) d.DistanceSamples(slot, k) = ReadDouble(f, "distance");
  }
  const Single lastMedium = StoreSingle(Extended(d.MediumCount) - 1);
  for (Single m : CountSingle(0, lastMedium))
    for (Single w : CountSingle(1, d.WavelengthCount)) d.RefractiveIndex(m, w) = ReadDouble(f, "index of refraction");
  for (Single w : CountSingle(1, d.WavelengthCount)) d.Wavelength(w) = ReadDouble(f, "wavelength");
}

// How many values a line holds, and how many of them are numbers.
struct LineLook {
  std::size_t values = 0, numbers = 0;
  bool AllNumbers(std::size_t n) const { return values == n && numbers == n; }
};
LineLook LookAt(const TextLine& line) {
  LineLook look;
  for (std::string_view v : ValuesOf(line.text)) {
    ++look.values;
    if (ShapeOf(v) == NumberShape::Complete) ++look.numbers;
  }
  return look;
}

// A file that is no design file at all is named for what it looks like,
// before its first line would be refused as a header: nothing, JSON, a CSV
// table with a header row, or a results file (a parameter line of two
// numbers first, or the one to three focal distances of a fixed design).
void RefuseWhatIsNoDesignFile(LineReader& lines) {
  auto refuse = [](const std::string& what, StrictFault fault = StrictFault::NotADesignFile) {
    throw UserError(fault, 0, "is " + what);
  };
  const TextLine* first = lines.Peek();
  if (!first) refuse("empty");
  const LineLook look = LookAt(*first);
  if (look.AllNumbers(7)) return;
  const std::size_t start = first->text.find_first_not_of(" \t");
  if (start != std::string::npos && (first->text[start] == '{' || first->text[start] == '['))
    refuse("JSON, not a design file");
  // A first line with a control byte is no text at all (random or binary
  // bytes): not a table, whatever commas stand in it.
  std::optional<std::size_t> control;
  for (std::size_t k = 0; k < first->text.size() && !control; ++k) {
    const auto byte = static_cast<unsigned char>(first->text[k]);
    if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7f) control = k;
  }
  if (control)
    refuse("not a design file: its first line is not text (byte " + std::to_string(*control + 1) +
           " is a control character)");
  const bool commas = first->text.find(',') != std::string::npos;
  // A header row of column names, though a name may hold a number
  // ("index at 587.6 nm").
  const std::vector<std::string_view> values = ValuesOf(first->text);
  const bool named = !values.empty() && !values.front().empty() &&
                     std::isalpha(static_cast<unsigned char>(values.front().front()));
  if (commas && (look.numbers == 0 || named)) refuse("a CSV table, not a design file");
  const std::string results = "a results file, not a design file";
  if (commas && look.AllNumbers(2)) refuse(results, StrictFault::AResultsFile);
  std::size_t focalDistances = 0;
  while (focalDistances <= 3 && lines.Peek(focalDistances) && LookAt(*lines.Peek(focalDistances)).AllNumbers(1))
    ++focalDistances;
  if (focalDistances >= 1 && focalDistances <= 3 && !lines.Peek(focalDistances))
    refuse(results, StrictFault::AResultsFile);
}

} // namespace

void WriteDesignFile(const std::string& path, const Design& d) {
  Channels f;
  // Written beside the old design file and put in its place only when
  // complete, so a failed save leaves the old one as it was.
  f.OpenForWriting(path, kDesignChannel, Replacement::WholeFile);
  f.WriteRecord(kDesignChannel, {d.ElementCount, d.MatrixCount, d.SurfaceCount, d.DistanceCount, d.MediumCount,
                                 d.WavelengthCount, d.VariedCount});
  for (Single slot : CountSingle(1, d.SurfaceCount)) {
    f.WriteRecord(kDesignChannel, {d.CurvatureSampleCount(slot)});
    const Integer n = d.CurvatureSampleCount(slot);
    for (int k = 0; k <= n - 1; ++k) f.WriteRecord(kDesignChannel, {d.CurvatureSamples(slot, k)});
  }
  for (Single slot : CountSingle(1, d.DistanceCount)) {
    f.WriteRecord(kDesignChannel, {d.DistanceSampleCount(slot)});
    const Integer n = d.DistanceSampleCount(slot);
    for (int k = 0; k <= n - 1; ++k) f.WriteRecord(kDesignChannel, {d.DistanceSamples(slot, k)});
  }
  const Single lastMedium = StoreSingle(Extended(d.MediumCount) - 1);
  for (Single m : CountSingle(0, lastMedium))
    for (Single w : CountSingle(1, d.WavelengthCount)) f.WriteRecord(kDesignChannel, {d.RefractiveIndex(m, w)});
  for (Single w : CountSingle(1, d.WavelengthCount)) f.WriteRecord(kDesignChannel, {d.Wavelength(w)});
  f.CloseChannel(kDesignChannel);
}

void ReadDesignHeader(const std::string& path, Design& d) {
  Channels f;
  f.OpenForReading(path, kDesignChannel);
  ChannelNumbers numbers(f);
  const Counts n = ReadCounts(numbers);
  f.CloseChannel(kDesignChannel);
  StoreCounts(d, n);
}

void ReadDesignFile(const std::string& path, Design& d) {
  Channels f;
  f.OpenForReading(path, kDesignChannel);
  ChannelNumbers numbers(f);
  const Counts n = ReadCounts(numbers);
  // The tables were sized from the header a moment ago; a file changed since
  // then is not read into them.
  if (n.elements != d.ElementCount || n.wavelengths != d.WavelengthCount)
    Refuse(1, "the header changed while the design was loaded");
  StoreCounts(d, n);
  ReadSamplesAndMedia(numbers, d);
  f.CloseChannel(kDesignChannel);
}

void LoadDesignFile(const std::string& path, Design& d) {
  ReadDesignHeader(path, d);
  SizeDesignFromCounts(d);
  ReadDesignFile(path, d);
}

void LoadDesignFileStrictly(const std::string& path, Design& d) {
  if (path.empty()) throw RunTimeError(ErrorKind::BadFileName);
  InputFile file(path);
  LoadDesignStrictly(file, d);
}

void LoadDesignStrictly(ByteSource& source, Design& d) {
  StrictNumbers lines(source);
  RefuseWhatIsNoDesignFile(lines.Lines());
  StrictDesignNumbers numbers(lines);
  StoreCounts(d, ReadCounts(numbers));
  SizeDesignFromCounts(d);
  ReadSamplesAndMedia(numbers, d);
  lines.ExpectEnd();
}

} // namespace vitraro
