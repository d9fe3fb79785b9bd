// What import reports of the lens it has written as a design file (its
// name, notes, and the options of info and draw that give what the design
// cannot hold), and vitraro export LENS --format zmx [-o FILE]: the lens as
// a lens file of the commercial lens programs. The commands themselves,
// which read every form of a lens and also write prescription tables, are in
// prescription_commands.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/glass_catalogues.h"
#include "commands/lens_input.h"
#include "commands/numbers_out.h"
#include "commands/text_output.h"
#include "commands/wavelength_option.h"
#include "files/design_file.h"
#include "pictures/text_canvas.h"
#include "prescription/lens_file.h"
#include "prescription/lens_file_design.h"
#include "text/letter_case.h"
#include "text/unicode.h"

namespace vitraro {

namespace {

// The text with every control character (C0, DEL and C1, which a terminal
// may take as the start of a command) as '?'. The lens-file reader gives
// UTF-8; a design file's name may hold any bytes, and what of it is not
// UTF-8 is U+FFFD, as the JSON of the commands shows it.
std::string Printable(std::string_view text) {
  std::string out;
  ForEachUtf8Character(ReplacingBadUtf8(text),
                       [&](char32_t c) { AppendUtf8(out, c < 0x20 || (c >= 0x7F && c < 0xA0) ? U'?' : c); });
  return out;
}

std::string Plural(long count, const std::string& one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// A text after its label in lines of 80 columns, those after the first
// indented under it.
void Labelled(std::ostream& out, const std::string& label, const std::string& text) {
  const std::vector<std::string> lines = WrapText(text, 80 - static_cast<int>(label.size()), CharacterSet::Unicode);
  for (std::size_t i = 0; i < lines.size(); ++i)
    out << (i == 0 ? label : std::string(label.size(), ' ')) << lines[i] << "\n";
}

} // namespace

bool IsLensFileName(const std::string& path) {
  if (path.size() < 4) return false;
  return Lower(std::string_view(path).substr(path.size() - 4)) == ".zmx";
}

void ImportReport(const std::string& input, const std::string& output, const LoadedLens& lens, std::ostream& out) {
  const Design& d = lens.design;
  out << "written to " << output << ": " << Plural(static_cast<long>(d.ElementCount), "element") << ", "
      << Plural(static_cast<long>(d.WavelengthCount), "wavelength") << "\n";
  if (!lens.title.empty()) Labelled(out, "lens: ", Printable(lens.title));
  for (const std::string& note : lens.notes) Labelled(out, "note: ", note);
  std::vector<std::string> options = lens.options;
  if (options.empty()) options = SettingsOptions(lens.Settings(), lens.unit);
  if (options.empty()) return;
  if (lens.Settings().Any() && !input.empty())
    Labelled(out, "note: ",
             "the stop, aperture, fields and primary wavelength stay in " + Printable(input) +
                 ", which every command reads as it is (vitraro info " + Printable(input) +
                 "); a design file holds none of them");
  out << "for info and draw (what the design file cannot hold):\n ";
  for (const std::string& option : options) out << " " << option;
  out << "\n";
}

namespace {

// The design's name for the NAME line: its file name without the folders.
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return Printable(slash == std::string::npos ? path : path.substr(slash + 1));
}

// CR LF line ends, as the lens programs write them.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

} // namespace

// What the model glasses of a lens file do not give back (three wavelengths
// that the two-term model cannot all hold): each index that moves, and the
// focal length at each wavelength of the file read back beside the design's,
// both evaluated as info evaluates them. The focal length is the back one
// (from the back principal point, the output index over the power): it is
// the lens programs' effective focal length, and it stays when the indices
// are written relative to the air, where the power's reciprocal moves with
// the air's index.
void ReportMoves(const Design& d, const std::string& text, const std::vector<IndexMove>& moves, const ReportUnit& unit,
                 std::ostream& err) {
  err << "vitraro: note: a lens file's model glass (nd and vd) gives the primary wavelength's index exactly and "
         "the difference between the shortest and longest wavelengths' indices; the rest moves:\n";
  for (const IndexMove& m : moves)
    err << "vitraro: note:   "
        << (m.medium == 0 ? std::string("the medium before surface 1")
                          : "the medium after surface " + std::to_string(m.medium))
        << " at " << WavelengthNanometres(d.Wavelength(static_cast<Single>(m.wavelength)), 7)
        << " nm: its index moves by " << Readable(m.delta, 4) << "\n";
  AnalysisRequest request;
  Analysis before, after;
  try {
    before = Analyse(d, request);
    after = Analyse(DesignOfLensFile(ReadLensFile(text)).design, request);
  } catch (const UserError& e) {
    err << "vitraro: note:   the focal lengths are not compared: " << e.what() << "\n";
    return;
  } catch (const RunTimeError& e) {
    err << "vitraro: note:   the focal lengths are not compared: " << e.what() << "\n";
    return;
  }
  // The focal lengths in the unit the lens is given in.
  for (std::size_t w = 0; w < before.wavelengths.size() && w < after.wavelengths.size(); ++w) {
    const std::optional<Double> was = before.wavelengths[w].firstOrder.backFocalLength,
                                is = after.wavelengths[w].firstOrder.backFocalLength;
    err << "vitraro: note:   the focal length (back focal length) at "
        << WavelengthNanometres(before.wavelengths[w].wavelengthMetres, 7) << " nm: ";
    if (was && is)
      err << ReadableLength(*was, unit) << " read back as " << ReadableLength(*is, unit) << ", a change of "
          << ReadableLength(StoreDouble(static_cast<Extended>(*is) - *was), unit, 4) << "\n";
    else
      err << (was ? ReadableLength(*was, unit) : std::string("none (afocal)")) << " read back as "
          << (is ? ReadableLength(*is, unit) : std::string("none (afocal)")) << "\n";
  }
}

int ExportLensFile(const std::string& design, const std::string& output, CommandStreams streams,
                   const std::optional<std::string>& wavelength) {
  CheckCommandFiles({{"DESIGN", "design file", design}}, {{"-o", "lens file", output}});
  const LoadedLens lens = LoadLensForCommand(design, *streams.in);
  SayWarnings(lens, streams.err);
  const Design& d = lens.design;
  RefuseDarkWavelengths(d, design, "a lens file");
  // --wavelength names the primary the file's PWAV gives.
  std::optional<long> primary;
  if (wavelength) primary = SubscriptOf(PrimaryOf(wavelength, lens));
  // A lens the other commands refuse is not written.
  CheckLensEvaluates(d, lens.Settings(), lens.unit, PrimaryOf(wavelength, lens));
  std::string text;
  std::vector<IndexMove> moves;
  try {
    // A table or a lens file with what it holds (the settings, conics,
    // semi-diameters, glass names); a design file as it is.
    if (lens.prescription) {
      Prescription p = *lens.prescription;
      if (primary) p.settings.primary = primary;
      text = LensFileOfPrescription(p, NameOf(design), &moves);
    } else {
      text = LensFileOfDesign(d, NameOf(design), &moves, primary.value_or(1));
    }
  } catch (const UserError& e) {
    if (e.Kind() != UserErrorKind::LensFile) throw;
    throw UserError(UserErrorKind::Command, design + ": " + e.what());
  }
  WriteTextOutput(output, "lens file", WithCrLf(text), streams.out);
  if (!moves.empty()) ReportMoves(d, text, moves, lens.unit, streams.err);
  return kCommandDone;
}

} // namespace vitraro
