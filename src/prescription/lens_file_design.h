// A lens file as a design, and a design as a lens file.
//
// The design holds elements (two surfaces, a glass, a thickness) and the
// spaces between them; a lens file holds surfaces with the medium after
// each. A surface between two equal media refracts nothing and is dropped,
// its distance joined to the one before (unless it is the stop in front of
// the first element, which stays as a flat element of that medium); a
// surface between two glasses is split in two of its radius with a space of
// air 0 long between them: two elements in contact. What the design file
// cannot hold (the stop, the aperture, the field, the object distance) comes
// back as the options of info and draw that give it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "glasses/glass.h"
#include "model/design.h"
#include "prescription/lens_file.h"
#include "prescription/prescription.h"

namespace vitraro {

struct ImportedLens {
  Design design;
  // The same lens as a prescription, with what the design cannot hold: the
  // stop, aperture, fields, primary wavelength and object (settings), the
  // conics and semi-diameters, the glass names, the file's unit.
  Prescription prescription;
  // "--stop 2", "--epd 22.86mm", "--field-angle 10", ...
  std::vector<std::string> options;
  // What was taken by a rule rather than read: a conic or an asphere by its
  // vertex radius, a model glass, wavelengths left out, an image height.
  std::vector<std::string> notes;
};

// The design of a lens file, its glasses found by name among the user's
// glasses and the shipped ones, a model glass from its nd and vd. A glass
// that is not found, or has no index at a wavelength of the file, is refused
// (UserErrorKind::LensFile) naming the surface.
ImportedLens DesignOfLensFile(const LensFile& file, std::span<const Glass> userGlasses = {});

// The lens file of a design, in millimetres: every surface standard, the
// stop on the first surface that refracts, an object at infinity, each
// medium that is no air a catalogue glass whose indices it has, else a
// model glass whose nd and vd give back the design's indices, a
// medium of index 1 (or of the dialogue's air) air; two elements spaced 0
// whose touching surfaces have the same radius become one surface between
// the two glasses. Sample 0 of a varied parameter is written. name is the
// NAME line. A wavelength outside 0.01 to 100 um is refused
// (UserErrorKind::LensFile).
std::string LensFileOfDesign(const Design& design, const std::string& name);

} // namespace vitraro
