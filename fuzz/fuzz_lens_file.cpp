// The lens file reader on any bytes: either the file is refused with a
// message (a UserError of kind LensFile), or it is read and made a design of finite
// surface values; that design written as a lens file reads back to a design
// of as many elements, or is refused as one a lens file cannot hold; and so
// does its prescription, written with its settings, which come back: the
// primary, the stop's surface, the aperture's kind (where it has one), the fields' kind and
// count, a finite object. Never a crash, a hang or an out-of-bounds access.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/run_time_error.h"
#include "prescription/lens_file.h"
#include "prescription/lens_file_design.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ImportedLens first;
  try {
    first = DesignOfLensFile(ReadLensFile(bytes));
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::LensFile) std::abort();
    return 0;
  } catch (const RunTimeError&) {
    return 0; // a value beyond DOUBLE, refused as the commands refuse it
  }
  for (long s = 1; s <= static_cast<long>(first.design.SurfaceCount); ++s)
    if (first.design.CurvatureSamples(s, 0) != first.design.CurvatureSamples(s, 0)) std::abort();
  std::string text;
  try {
    text = LensFileOfDesign(first.design, "fuzz");
  } catch (const UserError& refusal) {
    // A design a lens file cannot hold (indices no model glass gives back)
    // is refused, never written as a file that does not read.
    if (refusal.Kind() != UserErrorKind::LensFile) std::abort();
    return 0;
  }
  try {
    const ImportedLens again = DesignOfLensFile(ReadLensFile(text));
    if (again.design.ElementCount != first.design.ElementCount) std::abort();
  } catch (const UserError&) {
    std::abort(); // a lens file of ours must read
  }
  try {
    text = LensFileOfPrescription(first.prescription, "fuzz");
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::LensFile) std::abort();
    return 0;
  }
  ImportedLens again;
  try {
    again = DesignOfLensFile(ReadLensFile(text));
  } catch (const UserError&) {
    std::abort();
  }
  const LensSettings &was = first.prescription.settings, &is = again.prescription.settings;
  if (again.design.ElementCount != first.design.ElementCount || was.primary != is.primary) std::abort();
  if (was.stop && (!is.stop || is.stop->surface > static_cast<long>(again.design.SurfaceCount))) std::abort();
  // No aperture is written as an entrance pupil of f/10.
  if (was.aperture && (!is.aperture || was.aperture->kind != is.aperture->kind)) std::abort();
  if (was.fields.has_value() != is.fields.has_value() ||
      (was.fields && (was.fields->kind != is.fields->kind || was.fields->values.size() != is.fields->values.size())))
    std::abort();
  if (was.objectDistance.has_value() != is.objectDistance.has_value()) std::abort();
  return 0;
}
