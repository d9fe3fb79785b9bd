// vitraro import FILE.zmx -o DESIGN: a lens file of the commercial lens
// programs as a design file, with the options of info and draw that give
// what the design cannot hold. vitraro export DESIGN --format zmx [-o FILE]:
// the design as such a lens file. The commands themselves, which also read
// and write prescription tables, are in prescription_commands.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/glass_catalogues.h"
#include "commands/text_output.h"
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

void ImportReport(const std::string& output, const LoadedLens& lens, std::ostream& out) {
  const Design& d = lens.design;
  out << "written to " << output << ": " << Plural(static_cast<long>(d.ElementCount), "element") << ", "
      << Plural(static_cast<long>(d.WavelengthCount), "wavelength") << "\n";
  if (!lens.title.empty()) Labelled(out, "lens: ", Printable(lens.title));
  for (const std::string& note : lens.notes) Labelled(out, "note: ", note);
  std::vector<std::string> options = lens.options;
  if (options.empty()) options = SettingsOptions(lens.Settings(), lens.unit);
  if (options.empty()) return;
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

int ExportLensFile(const std::string& design, const std::string& output, CommandStreams streams) {
  CheckCommandFiles({{"DESIGN", "design file", design}}, {{"-o", "lens file", output}});
  const Design d = LoadLensForCommand(design, *streams.in).design;
  RefuseDarkWavelengths(d, design, "a lens file");
  std::string text;
  try {
    text = WithCrLf(LensFileOfDesign(d, NameOf(design)));
  } catch (const UserError& e) {
    if (e.Kind() != UserErrorKind::LensFile) throw;
    throw UserError(UserErrorKind::Command, design + ": " + e.what());
  }
  WriteTextOutput(output, "lens file", text, streams.out);
  return kCommandDone;
}

} // namespace vitraro
