// The primary wavelength of a command: where an aperture is set (an
// f-number's entrance pupil is |EFL| / N there, which the other wavelengths
// keep), where the first-order goals of a solve are met unless a goal names
// its own, where the third-order sums are formed and where info lists in
// full. --wavelength N chooses it; without it the lens's own primary (a
// prescription or a lens file states one), else the first wavelength.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "commands/lens_input.h"
#include "model/design.h"

namespace vitraro {

// Adds --wavelength N to a command; `what` says what the primary is there
// (its help text). The text must outlive the parse.
void AddWavelengthOption(CLI::App& command, std::optional<std::string>& text, const std::string& what);

// The primary wavelength's number: --wavelength as typed (a whole number
// from 1 up, a usage error naming the option otherwise or when the design
// has no wavelength of that number), else `otherwise`.
Single PrimaryOf(const std::optional<std::string>& option, const Design& d, long otherwise = 1);

// The same of a lens as a command loads it, --wavelength else the lens's
// own primary (PrimaryWavelengthOf).
Single PrimaryOf(const std::optional<std::string>& option, const LoadedLens& lens);

} // namespace vitraro
