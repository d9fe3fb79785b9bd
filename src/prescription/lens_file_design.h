// A lens file as a design and a prescription, and a prescription (or a
// design) as a lens file.
//
// The design holds elements (two surfaces, a glass, a thickness) and the
// spaces between them; a lens file holds surfaces with the medium after
// each. A surface between two equal media refracts nothing and is dropped,
// its distance joined to the one before (unless it is the stop in front of
// the first element, which stays as a flat element of that medium); a
// surface between two glasses is split in two of its radius with a space of
// air 0 long between them: two elements in contact. What the design file
// cannot hold (the stop, the aperture, the fields, the primary wavelength,
// the object distance, the conics and semi-diameters, the glass names) the
// prescription keeps, and the options of info and draw give the settings.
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
  // Of those notes, the settings of the file no command can take (an
  // aperture of 0 or less, a field of 90 degrees or more, image heights),
  // which every command that reads the lens says.
  std::vector<std::string> settingNotes;
};

// The design of a lens file, its glasses found by name among the user's
// glasses and the shipped ones, a model glass from its nd and vd. A glass
// that is not found, or has no index at a wavelength of the file, is refused
// (UserErrorKind::LensFile) naming the surface.
ImportedLens DesignOfLensFile(const LensFile& file, std::span<const Glass> userGlasses = {});

// What a model glass does not give back: the index of the medium (0 the
// input medium, s the medium after surface s) at the wavelength (by number),
// relative to the lens file's air, moves by delta.
struct IndexMove {
  long medium = 0;
  long wavelength = 1;
  double delta = 0;
};

// The lens file of a prescription, in millimetres, its name the NAME line.
// Sample 0 of a varied parameter is written. The surfaces: every surface
// standard with its conic (CONI) and semi-diameter (DIAM); two elements
// spaced 0 in air whose touching surfaces have the same radius and conic one
// surface between the two glasses. The media: the lens file's air is the
// dialogue's air (1.0003) when every space of air or vacuum is of it, else
// 1, and every index is written relative to it (divided by it: the rays
// depend only on the ratios of the indices); a medium of the air's index is
// air (no GLAS); one whose indices a catalogue glass has, by its name (the
// medium's own, else the first of the dialogue's and the shipped glasses), a
// catalogue glass; any other a model glass (GLAS ___BLANK) whose nd and vd
// give back its index exactly at one wavelength (with vd 60), at two, and at
// three the primary's with the difference between the shortest and longest
// wavelengths', the moves of what it does not give back added to `moves`.
// The settings: the stop on its surface, or on a plane of its own where it
// lies between surfaces (none: on the first surface that refracts); the
// aperture as ENPD, FNUM, OBNA or FLOA with the stop's DIAM (none: ENPD of
// the focal length at the primary wavelength over 10, 10 mm for an afocal
// lens); the fields, angles or object heights (none: on axis); PWAV; the
// object distance (none: infinity); the image plane at the paraxial image
// of the primary wavelength (0 behind the last surface where it lies at
// infinity). Refused (UserErrorKind::LensFile): a wavelength outside 0.01
// to 100 um, a primary or stop surface the lens has not, a medium whose
// model glass no lens file holds (nd 1 to below 4, vd above 0).
std::string LensFileOfPrescription(const Prescription& p, const std::string& name,
                                   std::vector<IndexMove>* moves = nullptr);

// The lens file of a design: its prescription with no settings but an
// entrance pupil of twice its input ray's height where it has one, its media
// named where a name gives their indices. A design whose count of elements
// is not whole is refused (UserErrorKind::LensFile).
std::string LensFileOfDesign(const Design& design, const std::string& name, std::vector<IndexMove>* moves = nullptr,
                             long primary = 1);

} // namespace vitraro
