#include "files/report.h"

#include <string>

namespace vitraro {

namespace {
constexpr int kReportChannel = 3;

Single Plus(Single x, Extended y) { return StoreSingle(Extended(x) + y); }

// The low end (sample 0) and high end (sample n-1) of a slot.
Double Low(const Table<Double, 2>& samples, Single slot) { return samples(slot, 0); }
Double High(const Table<Double, 2>& samples, const Table<Integer, 1>& counts, Single slot) {
  return samples(slot, Extended(counts(slot)) - 1);
}
} // namespace

void MakeReport(Session& s) {
  const Design& d = s.design;
  Console& c = s.console;
  Channels& f = s.files;

  const std::string name = c.AskText("File to write report to: ");
  // Opened before the title is asked: a name that cannot be written stops
  // the dialogue here.
  f.OpenForWriting(name, kReportChannel);
  const std::string title = c.AskText("Title of Report: ");

  f.PrintRecord(kReportChannel, {std::string_view(title)});
  f.PrintRecord(kReportChannel, {" "});

  const Single surfaces = d.SurfaceCount;
  for (Single x = 1; x <= surfaces; x = Plus(x, 1))
    f.PrintRecord(kReportChannel, {"Curvature Range ", x, "=", Low(d.CurvatureSamples, x), " to ",
                                   High(d.CurvatureSamples, d.CurvatureSampleCount, x)});

  // Thicknesses are the odd distance slots, spaces the even ones.
  const Single distances = d.DistanceCount;
  for (Single x = 1; x <= distances; x = Plus(x, 2))
    f.PrintRecord(kReportChannel, {"Thickness Range Element ", StoreSingle(Divide(Extended(x) + 1, 2)), "=",
                                   Low(d.DistanceSamples, x), " to ",
                                   High(d.DistanceSamples, d.DistanceSampleCount, x)});
  const Single lastSpace = StoreSingle(Extended(d.DistanceCount) - 1);
  for (Single x = 2; x <= lastSpace; x = Plus(x, 2)) {
    const Extended after = Divide(Extended(x) + 2, 2);
    f.PrintRecord(kReportChannel, {"Space Element ", StoreSingle(after), " to ", StoreSingle(after - 1), "=",
                                   Low(d.DistanceSamples, x), " to ",
                                   High(d.DistanceSamples, d.DistanceSampleCount, x)});
  }

  const Single elements = d.ElementCount;
  const Single wavelengths = d.WavelengthCount;
  for (Single e = 1; e <= elements; e = Plus(e, 1))
    for (Single w = 1; w <= wavelengths; w = Plus(w, 1))
      f.PrintRecord(kReportChannel, {"Element ", e, " Index at ", d.Wavelength(w), " meters =",
                                     d.RefractiveIndex(2 * Extended(e) - 1, w)});

  // The input medium and the spaces, at the first wavelength.
  const Single lastBefore = StoreSingle(Extended(d.MediumCount) - 3);
  for (Single m = 0; m <= lastBefore; m = Plus(m, 2))
    f.PrintRecord(kReportChannel,
                  {"Index before element ", StoreSingle(Divide(Extended(m) + 2, 2)), "=", d.RefractiveIndex(m, 1)});
  f.PrintRecord(kReportChannel, {"Index after element ", d.ElementCount, "=",
                                 d.RefractiveIndex(Extended(d.MediumCount) - 1, 1)});

  f.CloseChannel(kReportChannel);
}

} // namespace vitraro
