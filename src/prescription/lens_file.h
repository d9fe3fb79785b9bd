// The lens file of the commercial lens programs (.zmx): plain text of
// keyword lines, UTF-8, Latin-1 or UTF-16 with its byte-order mark, CR LF
// or LF lines. The reader takes the sequential system as the file holds it, one
// surface after another in the units of the file; what the first-order
// model cannot take (a mirror, a coordinate break, a non-sequential or a
// gradient surface, any surface type other than the standard and the
// aspheres) is refused naming the surface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/user_error.h"

namespace vitraro {

// The nd and vd of a model glass (GLAS ___BLANK) that a lens file holds: nd
// from 1 to below 4, vd above 0. The reader refuses others, so the writer
// writes no others.
inline bool ModelGlassHeld(double nd, double vd) { return nd >= 1 && nd < 4 && vd > 0; }

// A lens file is refused by a UserError of kind LensFile, its message naming
// the line or the surface: "line 12: 'x' is not a number", "surface 3 is a
// mirror (GLAS MIRROR) ...".

// The medium after a surface. A name without the model is a catalogue glass
// to look up; a model glass is given by its index at the d line and its
// Abbe number (the name, if any, is the file's label of it).
struct LensFileGlass {
  std::string name;
  bool model = false;
  double nd = 0, vd = 0;
};

struct LensFileSurface {
  long number = 0; // as its SURF line numbers it
  int line = 0;    // the line of that SURF
  std::string type = "STANDARD";
  std::string comment;
  // Per unit of length of the file; 0 is flat.
  long double curvature = 0;
  // The distance to the next surface in the units of the file; an infinite
  // one is the object at infinity (SURF 0 only).
  long double thickness = 0;
  bool infinite = false;
  std::optional<LensFileGlass> glass; // none: air
  bool stop = false;
  double conic = 0;
  bool aspheric = false;   // an asphere type with a nonzero coefficient
  double semiDiameter = 0; // DIAM
};

// How the file sets the aperture, in the units of the file.
enum class LensFileAperture {
  None,
  EntrancePupilDiameter, // ENPD
  FNumber,               // FNUM: image-space f-number at infinity
  ObjectNA,              // OBNA: object-side numerical aperture
  StopDiameter,          // FLOA: the stop surface's own diameter
};

// What the field values are.
enum class LensFileField {
  Angle,        // degrees
  ObjectHeight, // units of the file
  ParaxialImageHeight,
  RealImageHeight,
};

struct LensFile {
  std::string name;
  std::string unit = "MM"; // MM, CM, IN or M
  long double unitMetres = 1e-3L;
  std::vector<long double> wavelengths; // micrometres, those in use
  int primary = 0;                      // index into wavelengths
  LensFileAperture aperture = LensFileAperture::None;
  double apertureValue = 0;
  LensFileField fieldKind = LensFileField::Angle;
  // Every field point's radius (its distance from the axis, of its x and y
  // values) in the file's order, and the largest of them, 0 on axis only.
  std::vector<double> fields;
  double field = 0;
  // Every surface from the object (SURF 0) to the image.
  std::vector<LensFileSurface> surfaces;
};

// The text of the file's bytes as UTF-8 without a byte-order mark, decoded
// as every reader of outside text decodes it (text/decoded_text.h): UTF-16
// LE or BE after its mark or plainly without one, UTF-8 with or without a
// mark, and bytes that are not UTF-8 as Latin-1 (ISO 8859-1, in which lens
// vendors write their files' names and comments: "Ø18 mm"). A UTF-16 file of
// an odd length, a broken surrogate or a NUL byte in what should be 8-bit
// text is refused, kind LensFile.
std::string LensFileText(std::string_view bytes);

// The lens file read from its bytes.
LensFile ReadLensFile(std::string_view bytes);

} // namespace vitraro
