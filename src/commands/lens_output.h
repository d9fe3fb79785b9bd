// A lens a command has changed, written back in the form it was given, or
// in the one asked: a design file, a JSON or CSV prescription, a lens file.
#pragma once

#include <ostream>
#include <optional>
#include <string>

#include "commands/lens_input.h"
#include "model/design.h"

namespace vitraro {

// The form to write: --format's word when given (design, json, csv, zmx),
// else the form the output's name ends in (.json, .csv, .zmx, any case),
// else the form the lens was read in.
LensForm OutputForm(const std::string& format, const std::string& output, LensForm given);

// The lens `read` with the design d in place of its own (the same surfaces,
// media and wavelengths; other radii and distances), written to output in
// the form. A prescription keeps what the design cannot hold (the settings,
// conics, semi-diameters, glass names, its unit); a design file read is
// written as its prescription, media named. A primary given (--wavelength)
// is the one written. A refusal names the output.
void WriteLensAs(const std::string& output, LensForm form, const LoadedLens& read, const Design& d,
                 std::ostream& out, std::optional<long> primary = std::nullopt);

} // namespace vitraro
