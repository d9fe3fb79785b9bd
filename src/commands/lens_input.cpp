#include "commands/lens_input.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>

#include "commands/command.h"
#include "commands/design_input.h"
#include "commands/solve_scale.h"
#include "commands/standard_input.h"
#include "files/design_file.h"
#include "files/reading_rule.h"
#include "files/strict_reading.h"
#include "model/slot_names.h"
#include "files/file_system.h"
#include "prescription/lens_file.h"
#include "prescription/lens_file_design.h"
#include "prescription/table.h"
#include "text/letter_case.h"
#include "text/decoded_text.h"

namespace vitraro {

namespace {

std::string NameOf(const std::string& path) { return IsStandardInput(path) ? kStandardInputName : path; }

// All the bytes at path, or of `in` for "-".
std::string BytesAt(const std::string& path, std::istream& in) {
  if (IsStandardInput(path)) return ReadStandardInput(in, "lens");
  std::optional<std::string> bytes;
  try {
    InputFile file(path);
    bytes = ReadWhole(file, kLongestInput);
  } catch (const RunTimeError& error) {
    throw UserError(UserErrorKind::Command, FileRefusal(path, error));
  } catch (const std::bad_alloc&) {
    throw UserError(UserErrorKind::Command, path + ": Out of memory");
  }
  if (!bytes) throw UserError(UserErrorKind::Command, path + ": longer than any lens");
  return *bytes;
}

// The first line of the text that holds more than blanks, without its line
// end; empty when there is none.
std::string_view FirstLine(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) return line;
    start = end + 1;
  }
  return {};
}

// Whether the line opens with a keyword line of a lens file: four capital
// letters the lens file writes before its surfaces (or a SURF itself), then
// a blank or the line's end.
bool OpensLensFile(std::string_view line) {
  static constexpr std::string_view kKeywords[] = {"VERS", "NAME", "UNIT", "MODE", "SURF", "NOTE", "PFIL", "GCAT",
                                                    "ENPD", "FNUM", "OBNA", "FLOA", "WAVM", "WAVL", "PWAV", "FTYP",
                                                    "XFLN", "YFLN", "EFFL", "COFN", "RAIM", "PUSH", "SDMA", "OMMA"};
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line.size() - start < 4) return false;
  const std::string_view word = line.substr(start, 4);
  if (line.size() - start > 4 && line[start + 4] != ' ' && line[start + 4] != '\t' && line[start + 4] != '\r')
    return false;
  return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

// Whether a column name is one of a prescription's: surface, radius,
// distance, thickness, medium, index at ..., conic, semi-diameter.
bool PrescriptionColumn(std::string name) {
  name = Lower(name);
  static constexpr std::string_view kWords[] = {"surface", "radius",  "distance",      "thickness",
                                                "medium",  "index at", "semi-diameter", "conic"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view w) {
    return name.starts_with(w) && (name.size() == w.size() || name[w.size()] == ' ' || name[w.size()] == '(');
  });
}

// Whether a line of the first few, between its commas (blanks and quotes
// aside), names a column of a prescription: the header of a CSV table.
bool HasPrescriptionColumn(std::string_view text) {
  std::size_t start = 0;
  for (int line = 0; line < 20 && start < text.size(); ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view row = text.substr(start, end - start);
    start = end + 1;
    if (row.find(',') == std::string_view::npos) continue;
    std::size_t cell = 0;
    while (cell <= row.size()) {
      std::size_t comma = row.find(',', cell);
      if (comma == std::string_view::npos) comma = row.size();
      const std::string_view c = row.substr(cell, comma - cell);
      const std::size_t first = c.find_first_not_of(" \t\r\"");
      const std::size_t last = c.find_last_not_of(" \t\r\"");
      if (first != std::string_view::npos && PrescriptionColumn(std::string(c.substr(first, last - first + 1))))
        return true;
      cell = comma + 1;
    }
  }
  return false;
}

// Whether JSON text is a table's: an object with "surfaces", or JSON that
// does not parse (the table reader then says where it stops).
bool IsJsonTable(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return true;
  return j.is_object() && j.contains("surfaces");
}

ReportUnit ReportUnitOfLength(const std::optional<LengthUnit>& unit) {
  if (!unit) return ReportUnit{};
  return FindReportUnit(unit->word).value_or(ReportUnit{unit->word, unit->power});
}

// The unit of a lens file's UNIT line as a report unit; inches, which the
// reports have not, as millimetres.
ReportUnit ReportUnitOfLensFile(const LensFile& file) {
  if (file.unit == "M") return ReportUnit{};
  if (file.unit == "CM") return *FindReportUnit("cm");
  return *FindReportUnit("mm");
}

LoadedLens LoadTable(const std::string& name, const std::string& bytes, LensForm form,
                     std::span<const Glass> user) {
  LoadedLens lens;
  lens.form = form;
  try {
    Prescription p = ReadTable(bytes, user);
    lens.design = DesignOf(p);
    lens.unitStated = p.unit.has_value();
    lens.unit = ReportUnitOfLength(p.unit);
    lens.prescription = std::move(p);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::Table && refusal.Kind() != UserErrorKind::Prescription) throw;
    throw UserError(UserErrorKind::Command, name + ": " + refusal.what());
  } catch (const RunTimeError& error) {
    throw UserError(UserErrorKind::Command, name + ": " + error.Message());
  }
  return lens;
}

LoadedLens LoadLensFile(const std::string& name, const std::string& bytes, std::span<const Glass> user) {
  LoadedLens lens;
  lens.form = LensForm::LensFile;
  lens.unitStated = true;
  try {
    const LensFile file = ReadLensFile(bytes);
    ImportedLens imported = DesignOfLensFile(file, user);
    lens.design = std::move(imported.design);
    lens.title = file.name;
    lens.options = std::move(imported.options);
    lens.notes = std::move(imported.notes);
    for (const std::string& note : imported.settingNotes) {
      std::string said = name;
      said += ": ";
      said += note;
      lens.settingNotes.push_back(said);
    }
    lens.unit = imported.prescription.unit ? ReportUnitOfLength(imported.prescription.unit) : ReportUnitOfLensFile(file);
    if (!imported.prescription.surfaces.empty()) lens.prescription = std::move(imported.prescription);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::LensFile && refusal.Kind() != UserErrorKind::Prescription) throw;
    // "lens.zmx line 7: ...", "lens.zmx surface 2 is a mirror ...", "lens.zmx
    // holds no ...": the file's name begins the sentence; one of the file as
    // a whole ("the primary wavelength ...") follows a colon.
    const std::string why = refusal.what();
    throw UserError(UserErrorKind::Command, name + (why.starts_with("the ") ? ": " : " ") + why);
  } catch (const RunTimeError& error) {
    throw UserError(UserErrorKind::Command, name + ": " + error.Message());
  }
  return lens;
}

} // namespace

const char* LensFormName(LensForm form) {
  switch (form) {
  case LensForm::JsonTable:
    return "JSON prescription";
  case LensForm::CsvTable:
    return "CSV prescription";
  case LensForm::LensFile:
    return "lens file";
  case LensForm::DesignFile:
    break;
  }
  return "design file";
}

std::string TextOfBytes(std::string_view bytes) {
  const TextEncoding encoding = EncodingOf(bytes);
  // A design file is ASCII: its bytes as they are, so that what is no
  // number is quoted as it stands, unless a mark or UTF-16 says otherwise.
  if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Latin1) return std::string(bytes);
  try {
    return DecodedText(bytes);
  } catch (const UserError&) {
    return std::string(bytes);
  }
}

LoadedLens LoadLensForCommand(const std::string& path, std::istream& in, std::span<const Glass> userGlasses,
                              bool resultsFollow) {
  const std::string name = NameOf(path);
  const std::string bytes = BytesAt(path, in);
  const std::string text = TextOfBytes(bytes);
  const std::string_view first = FirstLine(text);
  const std::size_t start = first.find_first_not_of(" \t");
  LoadedLens lens;
  if (start != std::string_view::npos && (first[start] == '{' || first[start] == '[') && IsJsonTable(text))
    lens = LoadTable(name, bytes, LensForm::JsonTable, userGlasses);
  else if (OpensLensFile(first))
    lens = LoadLensFile(name, bytes, userGlasses);
  else if (HasPrescriptionColumn(text))
    lens = LoadTable(name, bytes, LensForm::CsvTable, userGlasses);
  else
    lens.design = ReadDesignText(name, text, resultsFollow);
  RefuseZeroDivisors(lens.design);
  if ((lens.form == LensForm::JsonTable || lens.form == LensForm::CsvTable) && !lens.unitStated)
    if (const std::optional<std::string> warning = UnitlessTableWarning(name, lens.design, PrimaryWavelengthOf(lens),
                                                                          lens.form == LensForm::CsvTable))
      lens.warnings.push_back(*warning);
  return lens;
}

void SayWarnings(const LoadedLens& lens, std::ostream& err, bool settingNotes) {
  for (const std::string& warning : lens.warnings) err << warning;
  if (settingNotes)
    for (const std::string& note : lens.settingNotes) err << "vitraro: note: " << note << "\n";
}

long PrimaryWavelengthOf(const LoadedLens& lens) {
  const std::optional<long> primary = lens.Settings().primary;
  return primary && *primary >= 1 && *primary <= SubscriptOf(lens.design.WavelengthCount) ? *primary : 1;
}

Design ReadDesignText(const std::string& name, std::string_view text, bool resultsFollow) {
  Design d;
  try {
    TextSource source(text);
    LoadDesignStrictly(source, d);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::DesignFile) throw;
    // A first line of words that opens no form at all is named as such, not
    // as a header line that is no number.
    const std::string_view first = FirstLine(text);
    const std::size_t start = first.find_first_not_of(" \t");
    // A report of the dialogue (its title, then the design in words) is
    // refused as a design file refuses it.
    const bool report = text.find("\nIndex after element ") != std::string_view::npos;
    if (refusal.Line() == 1 && !report && start != std::string_view::npos &&
        std::isalpha(static_cast<unsigned char>(first[start])))
      throw UserError(UserErrorKind::Command,
                      name + " line 1: " + Quoted(first) +
                          " opens none of the forms of a lens: no design file (a line of seven counts), lens file "
                          "(a keyword line: VERS, NAME, UNIT, SURF, ...) or table (JSON's \"{\", or a CSV header "
                          "naming surface, radius, distance and medium)");
    // "FILE line 7: 'abc' is not a number".
    std::string message = name + " " + refusal.what();
    if (resultsFollow && refusal.Fault() == StrictFault::AResultsFile) message += ": give the design first";
    throw UserError(UserErrorKind::Command, message);
  } catch (const RunTimeError& error) {
    throw UserError(UserErrorKind::Command, FileRefusal(name, error));
  } catch (const std::bad_alloc&) {
    throw UserError(UserErrorKind::Command, name + ": Out of memory");
  }
  return d;
}

} // namespace vitraro
