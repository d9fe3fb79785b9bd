#include "files/design_file.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/channels.h"
#include "model/run_time_error.h"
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
[[noreturn]] void Refuse(int line, const std::string& what,
                         SourcePlace where = SourcePlace::current()) {
  throw RunTimeError("Design file line " + std::to_string(line) + ": " + what, where);
}

// Reads one number of the design file; a number too large for its kind is
// refused with its line and what it stands for.
template <typename T>
T ReadValue(Channels& f, ValueKind kind, const char* what, int& line) {
  try {
    Value v = f.ReadNumber(kDesignChannel, kind);
    line = f.LineOfLastItem(kDesignChannel);
    return std::get<T>(v);
  } catch (const RunTimeError& error) {
    if (error.Message() != "Overflow") throw;
    Refuse(f.LineOfLastItem(kDesignChannel), std::string(what) + " is too large");
  }
}

Single ReadSingle(Channels& f, const char* what, int& line) {
  return ReadValue<Single>(f, ValueKind::Single, what, line);
}
Double ReadDouble(Channels& f, const char* what) {
  int line = 0;
  return ReadValue<Double>(f, ValueKind::Double, what, line);
}

struct Counts {
  Single elements, matrices, surfaces, distances, media, wavelengths, varied;
};

// The seven counts of the header, each checked against what the design model
// can take before anything is sized or stored from them.
Counts ReadCounts(Channels& f) {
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
  return n;
}

// The sample count of a surface or distance, 1 to 101.
Integer ReadSampleCount(Channels& f) {
  int line = 0;
  const Integer n = ReadValue<Integer>(f, ValueKind::Integer, "sample count", line);
  if (n < 1 || n > kMostSamples) Refuse(line, "sample count " + WriteForm(n) + " is outside 1 to 101");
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
  const Counts n = ReadCounts(f);
  f.CloseChannel(kDesignChannel);
  StoreCounts(d, n);
}

void ReadDesignFile(const std::string& path, Design& d) {
  Channels f;
  f.OpenForReading(path, kDesignChannel);
  const Counts n = ReadCounts(f);
  // The tables were sized from the header a moment ago; a file changed since
  // then is not read into them.
  if (n.elements != d.ElementCount || n.wavelengths != d.WavelengthCount)
    Refuse(1, "the header changed while the design was loaded");
  StoreCounts(d, n);
  for (Single slot : CountSingle(1, d.SurfaceCount)) {
    d.CurvatureSampleCount(slot) = ReadSampleCount(f);
    const Integer count = d.CurvatureSampleCount(slot);
    for (int k = 0; k <= count - 1; ++k) d.CurvatureSamples(slot, k) = ReadDouble(f, "curvature");
  }
  for (Single slot : CountSingle(1, d.DistanceCount)) {
    d.DistanceSampleCount(slot) = ReadSampleCount(f);
    const Integer count = d.DistanceSampleCount(slot);
    for (int k = 0; k <= count - 1; ++k) d.DistanceSamples(slot, k) = ReadDouble(f, "distance");
  }
  const Single lastMedium = StoreSingle(Extended(d.MediumCount) - 1);
  for (Single m : CountSingle(0, lastMedium))
    for (Single w : CountSingle(1, d.WavelengthCount)) d.RefractiveIndex(m, w) = ReadDouble(f, "index of refraction");
  for (Single w : CountSingle(1, d.WavelengthCount)) d.Wavelength(w) = ReadDouble(f, "wavelength");
  f.CloseChannel(kDesignChannel);
}

void LoadDesignFile(const std::string& path, Design& d) {
  ReadDesignHeader(path, d);
  SizeDesignFromCounts(d);
  ReadDesignFile(path, d);
}

} // namespace vitraro
