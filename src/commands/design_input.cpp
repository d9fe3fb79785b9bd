/*
 * Turns a path or standard input into a design a command can use, or into one refusal that names
 * the source. Whatever the strict reader raises is caught and rewritten with the file's name in
 * front. A design that was read then passes the zero check before it is returned. The wavelength
 * check is not part of loading, so a caller that needs positive wavelengths asks for it after the
 * load.
 */
#include "commands/design_input.h"

#include <new>

#include "commands/command.h"
#include "commands/listing.h"
#include "commands/standard_input.h"
#include "files/design_file.h"
#include "files/strict_reading.h"
#include "model/counting.h"
#include "model/slot_names.h"
#include "text/number_text.h"

namespace vitraro {

Design LoadDesignForCommand(const std::string& path, std::istream& in, bool resultsFollow) {
  const std::string name = IsStandardInput(path) ? kStandardInputName : path;
  Design d;
  try {
    if (IsStandardInput(path)) {
      const std::string text = ReadStandardInput(in, "design file");
      TextSource source(text);
      LoadDesignStrictly(source, d);
    } else {
      LoadDesignFileStrictly(path, d);
    }
  } catch (const UserError& refusal) {
    // Only a complaint about the design's text gets the file name here; any other kind of refusal
    // goes on unchanged.
    if (refusal.Kind() != UserErrorKind::DesignFile) throw;
    // "FILE line 7: 'abc' is not a number".
    std::string message = name + " " + refusal.what();
    if (resultsFollow && refusal.Fault() == StrictFault::AResultsFile) message += ": give the design first";
    throw UserError(UserErrorKind::Command, message);
  } catch (const RunTimeError& error) {
    throw UserError(UserErrorKind::Command, FileRefusal(name, error));
  } catch (const std::bad_alloc&) {
    throw UserError(UserErrorKind::Command, name + ": Out of memory");
  }
  RefuseZeroDivisors(d);
  return d;
}

// Surfaces and wavelengths count from 1 but media from 0, so the medium loop ends at MediumCount -
// 1: with 3 media it tests 0, 1 and 2.
void RefuseZeroDivisors(const Design& d) {
  for (Single s : CountSingle(1, d.SurfaceCount))
    if (d.CurvatureSamples(s, 0) == 0)
      throw UserError(UserErrorKind::Command,
                      ParameterName({true, SubscriptOf(s)}) +
                          " has the value 0; a surface value divides the refraction, so it cannot be 0");
  for (Single w : CountSingle(1, d.WavelengthCount))
    for (Single m : CountSingle(0, Extended(d.MediumCount) - 1))
      if (d.RefractiveIndex(m, w) == 0)
        throw UserError(UserErrorKind::Command, "index of refraction N(" + DigitText(m) +
                                                    ") is 0: " + MediumName(d, SubscriptOf(m)) +
                                                    " has index 0 at wavelength " + DigitText(w) + " (" +
                                                    ReadableNanometres(d.Wavelength(w), 7) + " nm)");
}

// The test is written as "not above 0", so a NaN is refused along with 0 and negatives.
void RefuseDarkWavelengths(const Design& d, const std::string& path, const std::string& what) {
  for (Single w : CountSingle(1, d.WavelengthCount))
    if (!(d.Wavelength(w) > 0))
      throw UserError(UserErrorKind::Command,
                      (IsStandardInput(path) ? std::string(kStandardInputName) : path) + ": wavelength " +
                          DigitText(w) + " is " + WriteForm(d.Wavelength(w)) + " m: " + what +
                          " holds wavelengths above 0 only");
}

} // namespace vitraro
