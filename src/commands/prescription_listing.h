// The prescription of a design as info lists it first, in 80 columns:
// surface by surface its radius ("flat" for a plane), the thickness or
// spacing after it and the medium after it, by name where a glass or a
// preset gives its indices, with its index at each wavelength.
#pragma once

#include <string>

#include "commands/listing.h"
#include "model/design.h"

namespace vitraro {

// The listing, lengths in the unit given; a design of a number of elements
// that is not whole has none, and the listing says so in one line.
std::string PrescriptionListing(const Design& d, const ReportUnit& unit = {});

} // namespace vitraro
