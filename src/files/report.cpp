#include "files/report.h"

#include "model/slots.h"

namespace vitraro {

namespace {

// The low end (sample 0) and high end (sample n-1) of a slot.
Double Low(const Table<Double, 2>& samples, Single slot) { return samples(slot, 0); }
Double High(const Table<Double, 2>& samples, const Table<Integer, 1>& counts, Single slot) {
  return samples(slot, Extended(counts(slot)) - 1);
}

} // namespace

void WriteReport(Channels& f, int channel, const std::string& title, const Design& d) {
  f.PrintRecord(channel, {std::string_view(title)});
  f.PrintRecord(channel, {" "});

  for (Single x : CountSingle(1, d.SurfaceCount))
    f.PrintRecord(channel, {"Curvature Range ", x, "=", Low(d.CurvatureSamples, x), " to ",
                            High(d.CurvatureSamples, d.CurvatureSampleCount, x)});

  // Thicknesses are the odd distance slots, spaces the even ones.
  for (Single x : CountSingle(1, d.DistanceCount, 2))
    f.PrintRecord(channel, {"Thickness Range Element ", StoreSingle(ElementOfThickness(x)), "=",
                            Low(d.DistanceSamples, x), " to ", High(d.DistanceSamples, d.DistanceSampleCount, x)});
  const Single lastSpace = StoreSingle(Extended(d.DistanceCount) - 1);
  for (Single x : CountSingle(2, lastSpace, 2)) {
    const Extended after = ElementAfterSpacing(x);
    f.PrintRecord(channel, {"Space Element ", StoreSingle(after), " to ", StoreSingle(after - 1), "=",
                            Low(d.DistanceSamples, x), " to ", High(d.DistanceSamples, d.DistanceSampleCount, x)});
  }

  for (Single e : CountSingle(1, d.ElementCount))
    for (Single w : CountSingle(1, d.WavelengthCount))
      f.PrintRecord(channel,
                    {"Element ", e, " Index at ", d.Wavelength(w), " meters =", d.RefractiveIndex(GlassMedium(e), w)});

  // The input medium and the spaces, at the first wavelength.
  const Single lastBefore = StoreSingle(Extended(d.MediumCount) - 3);
  for (Single m : CountSingle(0, lastBefore, 2))
    f.PrintRecord(channel,
                  {"Index before element ", StoreSingle(ElementAfterSpaceMedium(m)), "=", d.RefractiveIndex(m, 1)});
  f.PrintRecord(channel,
                {"Index after element ", d.ElementCount, "=", d.RefractiveIndex(Extended(d.MediumCount) - 1, 1)});
}

} // namespace vitraro
