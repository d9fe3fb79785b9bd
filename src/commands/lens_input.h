// The lens a command starts from, in any of the forms a designer keeps it:
// a design file, a prescription table (JSON or CSV) or a lens file (.zmx),
// told apart by what the file holds, never by its name.
#pragma once

#include <iostream>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/numbers_out.h"
#include "glasses/glass.h"
#include "model/design.h"
#include "prescription/prescription.h"

namespace vitraro {

enum class LensForm { DesignFile, JsonTable, CsvTable, LensFile };

// The form's name in messages and listings: "design file", "JSON
// prescription", "CSV prescription", "lens file".
const char* LensFormName(LensForm form);

struct LoadedLens {
  LensForm form = LensForm::DesignFile;
  Design design;
  // The lens as its surface table, with what the design cannot hold (its
  // settings, conics, semi-diameters, glass names, the file's unit): read
  // from a table or a lens file; none for a design file.
  std::optional<Prescription> prescription;
  // The unit the file states its lengths in; metres for a design file and
  // for a table that states none. What the command reports in unless
  // --units says otherwise, and what a bare number on its command line is.
  ReportUnit unit;
  // Whether the file states its unit (a lens file always does).
  bool unitStated = false;

  // Of a lens file: its NAME, the options of info and draw that give what
  // a design file cannot hold, and what was taken by a rule, not read.
  std::string title;
  std::vector<std::string> options, notes;
  // What the command says on standard error before it goes on (a table
  // without "units" whose lens is tens of metres long), each with its line
  // end; SayWarnings writes them.
  std::vector<std::string> warnings;
  // Of a lens file: the notes on settings no command can take, which every
  // command says on standard error (import lists them among its notes).
  std::vector<std::string> settingNotes;

  // The settings the file holds (none for a design file).
  LensSettings Settings() const { return prescription ? prescription->settings : LensSettings{}; }
};

// The text of a file's bytes by which its form is told and a design file
// read: UTF-16 (either order) and UTF-8 after its mark as DecodedText gives
// them; other bytes, and bytes that do not decode, as they are (a design
// file is ASCII, and what is not is quoted as it stands).
std::string TextOfBytes(std::string_view bytes);

// The lens at path ("-": all of `in`), its form told by its content after
// TextOfBytes: text opening with "{" or "[" is a JSON table (JSON that is
// an object without "surfaces", as the commands' own output, is refused as
// the design file reader refuses it); a first line opening with a keyword of
// a lens file (VERS, NAME, UNIT, MODE, SURF, ...) a lens file; a CSV header
// naming a column of a prescription (surface, radius, distance, medium,
// index at ...) a CSV table; anything else is read as a design
// file, with every refusal of LoadDesignForCommand (a results file, a CSV
// table that is no prescription, a line that is not a number). A table or a
// lens file refused names the file, then where its reader stopped and why
// ("lens.json: key surfaces[2].radius: ..."). Glass names are looked up with
// the user's glasses first. A design with a zero that would divide is
// refused (RefuseZeroDivisors), whatever its form.
LoadedLens LoadLensForCommand(const std::string& path, std::istream& in = std::cin,
                              std::span<const Glass> userGlasses = {}, bool resultsFollow = false);

// The lens's warnings written to the stream, and with settingNotes its notes
// on the settings of a lens file that no command takes ("vitraro: note:
// lens.zmx: the field angle 90 degrees is none a command takes ...").
void SayWarnings(const LoadedLens& lens, std::ostream& err, bool settingNotes = true);

// The number of the lens's primary wavelength, 1 to its count: the file's
// where it states one the design has, else 1. (--wavelength, where a
// command has it, goes before it.)
long PrimaryWavelengthOf(const LoadedLens& lens);

// The design file read strictly from its text, as LoadDesignForCommand
// reads it, its messages naming `name`.
Design ReadDesignText(const std::string& name, std::string_view text, bool resultsFollow = false);

} // namespace vitraro
