// The names a medium of a prescription goes by: the dialogue's media presets
// and the catalogue glasses. A medium is named only when the name gives its
// index at every wavelength as a design file holds it (the same 16 digits),
// so that a table naming it makes the same design file again.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glasses/glass.h"
#include "model/design.h"
#include "prescription/prescription.h"

namespace vitraro {

// The dialogue's media presets, as its media menu stores them: Air (the
// index of air, 1.0003 in SINGLE), Vacuum (1), Water (1.3333334 in SINGLE),
// the same at every wavelength.
struct MediumPreset {
  const char* name; // as the tables write it: "air", "vacuum", "water"
  Double index;
};
std::span<const MediumPreset> MediumPresets();

// The medium a name stands for at the wavelengths (metres): a preset (case
// ignored), else a glass by FindGlass (the dialogue's three, the user's,
// the shipped ones), its index at each wavelength. An unknown name is
// refused as FindGlass refuses it (kind Glass); a glass without a real index
// at a wavelength, or whose formula does not hold there, by a UserError of
// kind Prescription saying so.
Medium NamedMedium(std::string_view name, const std::vector<Double>& wavelengths, std::span<const Glass> user = {});

// The name of a medium of these indices at the wavelengths: a preset whose
// index they all are, else the first glass (the dialogue's three, the
// user's, then the shipped catalogue's) whose index at each wavelength is
// the one given, each compared as a design file writes it; none when no name
// gives them all.
std::optional<std::string> NameOf(const std::vector<Double>& index, const std::vector<Double>& wavelengths,
                                  std::span<const Glass> user = {});

// Every medium of the prescription named where a name gives its indices.
void NameMedia(Prescription& p, std::span<const Glass> user = {});

} // namespace vitraro
