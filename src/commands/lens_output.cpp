/*
 * Settles the form a changed lens is written in and writes it. A design file comes straight from
 * the design. For a table or a lens file the design first becomes a prescription, merged with the
 * one the lens was read from, and is then turned into text for WriteTextOutput. Refusals of the
 * prescription and lens-file kinds are thrown again as command errors that open with the output's
 * name.
 */
#include "commands/lens_output.h"

#include <string_view>

#include "commands/command.h"
#include "commands/design_input.h"
#include "commands/text_output.h"
#include "files/design_file.h"
#include "prescription/lens_file_design.h"
#include "prescription/media.h"
#include "prescription/table.h"
#include "text/letter_case.h"

namespace vitraro {

namespace {

bool EndsWith(const std::string& name, std::string_view end) {
  // The ending must be given in lower case, as only the name's tail is lowered. A name that is
  // nothing but the ending does not count: ".json" fails, "a.json" passes.
  return name.size() > end.size() && Lower(std::string_view(name).substr(name.size() - end.size())) == end;
}

// The prescription of the lens read, with the radii and distances of d.
Prescription WithSamplesOf(const LoadedLens& read, const Design& d, const std::string& output) {
  Prescription solved;
  try {
    solved = PrescriptionOf(d);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Prescription) throw;
    throw UserError(UserErrorKind::Command, output + ": " + refusal.what());
  }
  if (!read.prescription) {
    NameMedia(solved);
    return solved;
  }
  // A lens whose surfaces the design holds otherwise keeps what is not a
  // surface: its settings (on the design's surfaces) and its unit.
  if (read.prescription->surfaces.size() != solved.surfaces.size()) {
    NameMedia(solved);
    solved.settings = read.prescription->settings;
    solved.unit = read.prescription->unit;
    return solved;
  }
  // The counts are equal here, so surfaces pair up by index. Only radius and distance come from
  // the design; all else stays as read.
  Prescription p = *read.prescription;
  for (std::size_t k = 0; k < p.surfaces.size(); ++k) {
    p.surfaces[k].radius = solved.surfaces[k].radius;
    p.surfaces[k].distance = solved.surfaces[k].distance;
  }
  return p;
}

// CR LF line ends, as the lens programs write them.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Expects bare LF ends: a CR already before one would be doubled.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The file's name without its folders, for a lens file's NAME line.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

LensForm OutputForm(const std::string& format, const std::string& output, LensForm given) {
  // A format word outranks the name, so "csv" with "out.json" gives a CSV table; the endings are
  // looked at only when the word is empty.
  if (format == "design") return LensForm::DesignFile;
  if (format == "json" || (format.empty() && EndsWith(output, ".json"))) return LensForm::JsonTable;
  if (format == "csv" || (format.empty() && EndsWith(output, ".csv"))) return LensForm::CsvTable;
  if (format == "zmx" || (format.empty() && EndsWith(output, ".zmx"))) return LensForm::LensFile;
  return given;
}

void WriteLensAs(const std::string& output, LensForm form, const LoadedLens& read, const Design& d,
                 std::ostream& out, std::optional<long> primary) {
  if (form == LensForm::DesignFile) {
    try {
      WriteDesignFile(output, d);
    } catch (const RunTimeError& error) {
      throw UserError(UserErrorKind::Command, FileRefusal(output, error));
    }
    return;
  }
  RefuseDarkWavelengths(d, output, form == LensForm::LensFile ? "a lens file" : "a table");
  Prescription p = WithSamplesOf(read, d, output);
  // Set on the copy, so `read` keeps its own primary; with none given, the one in the prescription
  // stands.
  if (primary) p.settings.primary = primary;
  if (form == LensForm::LensFile) {
    std::string text;
    try {
      // The text is complete before WriteTextOutput is called, so a refusal here comes before any
      // writing. Without a title, "out/lens.zmx" is named "lens.zmx".
      text = WithCrLf(LensFileOfPrescription(p, read.title.empty() ? BaseName(output) : read.title));
    } catch (const UserError& e) {
      if (e.Kind() != UserErrorKind::LensFile) throw;
      throw UserError(UserErrorKind::Command, output + ": " + e.what());
    }
    WriteTextOutput(output, "lens file", text, out);
    return;
  }
  const LengthUnit unit = p.unit.value_or(LengthUnits().front());
  WriteTextOutput(output, form == LensForm::CsvTable ? "CSV table" : "JSON table",
                  WriteTable(p, form == LensForm::CsvTable ? TableFormat::Csv : TableFormat::Json, unit), out);
}

} // namespace vitraro
