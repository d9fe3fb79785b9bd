// The prescription as a table a person reads and edits, in JSON or in CSV
// with a header row; docs/prescription.schema.json is the JSON's schema and
// the manual page describes both.
//
// JSON:
//   {
//     "units": "mm",                       lengths: m (the default), cm, mm, um
//     "wavelengths_nm": [656.3, "YELLOW"], 1 to 3: nm, or a colour preset
//     "input": "air",                      the medium before surface 1
//     "option": 1,                         the variation option (see below)
//     "surfaces": [
//       {"radius": 50, "thickness": 5, "medium": "BK 7"},
//       {"radius": {"range": [-60, -40]}, "spacing": 0, "medium": "air"},
//       {"radius": "flat", "thickness": 2, "medium": [1.62, 1.63]},
//       {"radius": -80, "medium": 1}
//     ]
//   }
// A radius is a number, "flat" (or "inf", "-inf", "infinity"), a range
// {"range": [low, high]} spread evenly as the dialogue spreads it, or all its
// samples {"samples": [...]}; a distance (the thickness after a front
// surface, the spacing after a back one, none after the last) likewise but
// never flat. A medium is a name (a glass, "air", "vacuum", "water"), one
// index for every wavelength, or one index per wavelength. "option" may be
// left out: it is then 0 without ranges, 1 for one range of 101 samples, 2
// for up to two of 11 and 3 for three. A key "comment" or "$schema" is
// passed over anywhere.
//
// CSV: a header row naming the columns (any order, case ignored),
//   surface,radius (mm),distance (mm),medium,index at 656.3 nm,index at YELLOW
// then a row "input" for the medium before surface 1, a row per surface
// numbered 1, 2, ..., and optionally a row "option" with the option in the
// radius column. The unit stands in the radius and distance headers, the
// wavelengths in the index headers; a medium is a name in the medium column
// or its indices in the index columns; a range is "low..high", samples
// "a;b;c;...".
//
// Every number is read as a decimal and rounded once, the unit moving its
// decimal point first (text/length_text.h); every number is written with the
// shortest digits that read back as the same DOUBLE. So a table written from
// a design reads back as the same design, in any unit.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "glasses/glass.h"
#include "prescription/prescription.h"
#include "text/length_text.h"

namespace vitraro {

enum class TableFormat { Json, Csv };

// A table that cannot be read is refused by a UserError of kind Table: the
// message names where it went wrong (a line of the CSV, the key of the JSON)
// and why.

// The table of the prescription, lengths in the unit given (metres by
// default), media by their names where they have one.
std::string WriteTable(const Prescription& p, TableFormat format, const LengthUnit& unit = LengthUnits()[0]);

// The prescription of a table's bytes, decoded as every reader of outside
// text decodes them (text/decoded_text.h: a byte-order mark dropped, UTF-16
// and Latin-1 read): JSON when its first character other than a blank or a
// line end is "{" (or "[", JSON though no table), else CSV. Glass names are
// found by FindGlass with the user's glasses given.
Prescription ReadTable(std::string_view bytes, std::span<const Glass> user = {});

} // namespace vitraro
