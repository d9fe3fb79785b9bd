/*
 * Adds --wavelength and turns its text into the number of the primary wavelength. The text is
 * checked in two stages: its form while the command line is parsed, its range in PrimaryOf, once a
 * design is there to count wavelengths.
 */
#include "commands/wavelength_option.h"

#include "model/counting.h"
#include "solve/solve_terms.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// The design's wavelengths in words: "one wavelength", "3 wavelengths".
std::string WavelengthsWords(const Design& d) {
  return d.WavelengthCount == 1 ? std::string("one wavelength") : DigitText(d.WavelengthCount) + " wavelengths";
}

} // namespace

void AddWavelengthOption(CLI::App& command, std::optional<std::string>& text, const std::string& what) {
  command
      .add_option("--wavelength", text,
                  "the primary wavelength, by its number: " + what +
                      " (default the lens's own primary, else 1)")
      ->type_name("N")
      ->check(CLI::Validator(
          [](std::string& typed) {
            std::string why;
            // To CLI11 an empty string means accepted; other text is the error shown.
            return ParseWavelengthNumber(typed, why) ? std::string() : why;
          },
          "", "N"));
}

Single PrimaryOf(const std::optional<std::string>& option, const Design& d, long otherwise) {
  // The fallback is returned as it is, without the range check below.
  if (!option) return static_cast<Single>(otherwise);
  std::string why;
  const std::optional<long> w = ParseWavelengthNumber(*option, why);
  if (!w) throw CLI::ValidationError("--wavelength", why);
  // With 3 wavelengths, "3" passes and "4" is refused as a usage error quoting the typed text.
  if (*w > SubscriptOf(d.WavelengthCount))
    throw CLI::ValidationError("--wavelength",
                               "\"" + *option + "\": the design has " + WavelengthsWords(d) + ", numbered from 1");
  return static_cast<Single>(*w);
}

Single PrimaryOf(const std::optional<std::string>& option, const LoadedLens& lens) {
  // The lens's own primary is worked out even when the option then overrides it.
  return PrimaryOf(option, lens.design, PrimaryWavelengthOf(lens));
}

} // namespace vitraro
