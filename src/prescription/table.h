// The prescription as a table a person reads and edits, in JSON or in CSV
// with a header row; docs/prescription.schema.json is the JSON's schema and
// the manual page describes both. Lengths are in the table's unit (JSON's
// "units", the CSV's length headers), metres when it states none;
// Prescription::unit is the unit stated, none when none is.
//
// JSON:
//   {
//     "units": "mm",                       lengths: m (the default), cm, mm, um
//     "wavelengths_nm": [656.3, "YELLOW"], 1 to 3: nm, or a colour preset
//     "input": "air",                      the medium before surface 1
//     "option": 1,                         the variation option (see below)
//     "primary": 2,                        the primary wavelength's number
//     "stop": {"surface": 3, "offset": 1.5},   the stop, `offset` behind surface 3
//     "aperture": {"epd": 25},             or {"fno": 4}, {"na": 0.1}, {"stop_diameter": 20}
//     "fields": {"angles_deg": [0, 14, 20]},   or {"heights": [...]}; the last the full field
//     "object_distance": -1000,            from the first vertex; null: at infinity
//     "surfaces": [
//       {"radius": 50, "thickness": 5, "medium": "BK 7", "semi_diameter": 13},
//       {"radius": {"range": [-60, -40]}, "spacing": 0, "medium": "air"},
//       {"radius": "flat", "thickness": 2, "medium": [1.62, 1.63], "conic": -1},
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
// for up to two of 11 and 3 for three. The settings are all optional, as
// are a surface's "conic" (0) and "semi_diameter" (none). A key "comment"
// or "$schema" is passed over anywhere.
//
// CSV: a header row naming the columns (any order, case ignored),
//   surface,radius (mm),distance (mm),medium,conic,semi-diameter (mm),index at 656.3 nm,index at YELLOW
// then a row "input" for the medium before surface 1, a row per surface
// numbered 1, 2, ..., and rows for the rest, each named in the surface
// column with its value in the radius column:
//   option,1                  the variation option
//   wavelengths,656.3 nm;YELLOW   the wavelengths, where no index column names them
//   primary,2                 the primary wavelength's number
//   stop,3,1.5                the stop at surface 3, its offset in the distance column (blank: 0)
//   epd,25                    or fno, na, stop diameter: the aperture, one row
//   field angles,0;14;20      or field heights: the fields in order, the last the full field
//   object distance,-1000     "infinity" (or no row): at infinity
// The unit stands in the length headers (radius, distance, semi-diameter,
// alike), the wavelengths in the index headers or the wavelengths row; a
// medium is a name or an index for every wavelength in the medium column,
// or its indices in the index columns; a range is "low..high", samples
// "a;b;c;...". The conic and semi-diameter columns may be left out, and
// their cells blank. A cell in a column its row gives no value in is
// refused.
//
// Every number is read as a decimal and rounded once, the unit moving its
// decimal point first (text/length_text.h); every number is written with the
// shortest digits that read back as the same DOUBLE. So a table written from
// a prescription reads back as the same prescription, settings included, in
// any unit.
//
// The table itself checks what it can: a primary among its wavelengths, a
// stop at one of its surfaces, one aperture above 0, field angles below 90
// degrees with none beyond the last, semi-diameters above 0, every number
// finite. What the lens's optics decide (an aperture the lens cannot have)
// is the commands' to check.
#pragma once

#include <optional>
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

// The table of the prescription, lengths in the unit given (by default the
// prescription's own, metres when it states none), media by their names
// where they have one, the settings, conics and semi-diameters it holds.
std::string WriteTable(const Prescription& p, TableFormat format, const std::optional<LengthUnit>& unit = std::nullopt);

// The prescription of a table's bytes, decoded as every reader of outside
// text decodes them (text/decoded_text.h: a byte-order mark dropped, UTF-16
// and Latin-1 read): JSON when its first character other than a blank or a
// line end is "{" (or "[", JSON though no table), else CSV. Glass names are
// found by FindGlass with the user's glasses given.
Prescription ReadTable(std::string_view bytes, std::span<const Glass> user = {});

} // namespace vitraro
