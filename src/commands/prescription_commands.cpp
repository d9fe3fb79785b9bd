// vitraro export LENS [--format json|csv|zmx] [--units UNIT] [-o FILE]
// vitraro import LENS -o DESIGN [--catalog FILE.agf ...]
//
// A lens in any of its forms (commands/lens_input.h) as a prescription
// table, JSON or CSV, and back as a design file: the table of a design
// imports as the same design file, byte for byte. The lens file (.zmx)
// written and the report of an import are in lens_files.cpp.
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <sstream>

#include "commands/aperture_options.h"
#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/glass_catalogues.h"
#include "commands/standard_input.h"
#include "commands/text_output.h"
#include "commands/units_option.h"
#include "commands/wavelength_option.h"
#include "files/design_file.h"
#include "files/file_system.h"
#include "prescription/media.h"
#include "prescription/table.h"

namespace vitraro {

namespace {

struct ExportOptions {
  std::string design, output = "-", format, units;
  std::optional<std::string> wavelength; // the primary wavelength's number, when given
};

struct ImportOptions {
  std::string table, output;
  std::vector<std::string> catalogues;
};

// The format asked, else the one the output's name ends in, else JSON.
TableFormat FormatOf(const ExportOptions& o) {
  if (o.format == "csv") return TableFormat::Csv;
  if (o.format == "json") return TableFormat::Json;
  const std::string& out = o.output;
  return out.size() > 4 && out.substr(out.size() - 4) == ".csv" ? TableFormat::Csv : TableFormat::Json;
}

int RunExport(const ExportOptions& o, CommandStreams streams) {
  if (o.format == "zmx" || (o.format.empty() && IsLensFileName(o.output)))
    return ExportLensFile(o.design, o.output, streams, o.wavelength);
  CheckCommandFiles({{"DESIGN", "design file", o.design}}, {{"-o", "prescription table", o.output}});
  const LoadedLens lens = LoadLensForCommand(o.design, *streams.in);
  SayWarnings(lens, streams.err);
  const Design& d = lens.design;
  RefuseDarkWavelengths(d, o.design, "a table");
  // A lens the other commands refuse is not written.
  CheckLensEvaluates(d, lens.Settings(), lens.unit, PrimaryOf(o.wavelength, lens));
  // The option's check has taken only the units of a table; without it, the
  // unit of the lens's own file.
  const LengthUnit unit = o.units.empty() ? FindLengthUnit(lens.unit.word).value_or(LengthUnits().front())
                                          : FindLengthUnit(o.units).value_or(LengthUnits().front());
  Prescription p;
  if (lens.prescription) {
    p = *lens.prescription;
  } else {
    try {
      p = PrescriptionOf(d);
    } catch (const UserError& refusal) {
      if (refusal.Kind() != UserErrorKind::Prescription) throw;
      throw UserError(UserErrorKind::Command, (IsStandardInput(o.design) ? std::string(kStandardInputName) : o.design) +
                                                  ": " + refusal.what());
    }
    NameMedia(p);
  }
  if (o.wavelength) p.settings.primary = SubscriptOf(PrimaryOf(o.wavelength, lens));
  const TableFormat format = FormatOf(o);
  WriteTextOutput(o.output, format == TableFormat::Csv ? "CSV table" : "JSON table", WriteTable(p, format, unit),
                  streams.out);
  return kCommandDone;
}

// The first catalogue glass a table names beside the index menu's air
// (1.0003, air against vacuum): a catalogue's indices are relative to air, so
// its lens is meant in a medium of index 1. None without both.
std::optional<std::string> GlassBesideAir(const Prescription& p, std::span<const Glass> user) {
  bool air = p.input.name == "air";
  std::optional<std::string> glass;
  for (const PrescriptionSurface& s : p.surfaces) {
    const std::string& name = s.after.name;
    if (name == "air") air = true;
    const auto presets = MediumPresets();
    const bool preset = std::any_of(presets.begin(), presets.end(),
                                    [&](const MediumPreset& m) { return name == m.name; });
    if (!glass && !name.empty() && !preset && FindGlass(name, user).dialogueChoice == 0) glass = name;
  }
  return air ? glass : std::nullopt;
}

int RunImport(const ImportOptions& o, CommandStreams streams) {
  if (IsStandardInput(o.output))
    throw CLI::ValidationError("-o", "the design is written to a file, not to standard output");
  std::vector<NamedFile> inputs{{"FILE", "prescription table or lens file", o.table}};
  for (const std::string& catalogue : o.catalogues) inputs.push_back({"--catalog", "glass catalogue", catalogue});
  CheckCommandFiles(inputs, {{"-o", "design file", o.output}});
  const std::vector<Glass> user = ReadUserCatalogues(o.catalogues, streams.err);
  const std::string name = IsStandardInput(o.table) ? std::string(kStandardInputName) : o.table;
  const LoadedLens lens = LoadLensForCommand(o.table, *streams.in, user);
  SayWarnings(lens, streams.err, false); // its report lists the notes
  if (lens.form == LensForm::DesignFile)
    throw UserError(UserErrorKind::Command, name +
                                                " is a design file already, which needs no import ('vitraro export " +
                                                name + "' writes its table)");
  try {
    WriteDesignFile(o.output, lens.design);
  } catch (const RunTimeError& error) {
    throw UserError(UserErrorKind::Command, FileRefusal(o.output, error));
  }
  ImportReport(IsStandardInput(o.table) ? "" : o.table, o.output, lens, streams.out);
  if (lens.form != LensForm::LensFile && lens.prescription)
    if (const std::optional<std::string> glass = GlassBesideAir(*lens.prescription, user))
      streams.out << "note: \"air\" is the index menu's 1.0003 (air against vacuum); the indices of\n      "
                  << *glass << ", as of every catalogue glass, are relative to air: around such\n"
                  << "      glasses air is the medium 1 (an index of 1, or \"vacuum\")\n";
  return kCommandDone;
}

} // namespace

void AddExportCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("export", "The design as a prescription table a person reads and edits "
                                               "(JSON or CSV) or as a lens file (.zmx)");
  sub->footer("Per surface its radius (or flat), the thickness or spacing after it and the medium after it, by "
              "name where a glass or preset gives its indices; 'vitraro import' reads the table back as the same "
              "design file. In a lens file a medium other than air is a model glass of the nd and vd that give "
              "back the design's indices, a varied parameter at its first sample.");
  auto o = std::make_shared<ExportOptions>();
  sub->add_option("DESIGN", o->design, "the lens: a design file, a JSON or CSV prescription or a lens file ('-': read it from standard input)")->required();
  sub->add_option("--format", o->format, "json, csv or zmx (else as the name of -o ends, else json)")
      ->check(WordValidator({"json", "csv", "zmx"}, "json, csv or zmx"))
      ->type_name("FORMAT");
  sub->add_option("--units", o->units,
                  "the unit of a table's radii and distances: m, cm, mm or um (by default the unit of the lens's own file, metres for a design file; a lens file is in mm)")
      ->check(WordValidator({"m", "cm", "mm", "um", "\u00b5m", "\u03bcm"}, "m, cm, mm or um"))
      ->type_name("UNIT");
  sub->add_option("-o,--output", o->output, "the table file to write ('-', the default: standard output)")
      ->type_name("FILE");
  AddWavelengthOption(*sub, o->wavelength, "the file states it as its primary (a lens file's PWAV)");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunExport(*o, streams); }; });
}

void AddImportCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("import", "A prescription table (JSON or CSV) or a lens file (.zmx) as a "
                                               "design file start-up loads");
  sub->footer("A table's lengths are in metres unless it states its unit; a radius of flat (or inf) is a "
              "plane, a distance of 0 contact. A table refused names its line or key and writes nothing. What "
              "the design file cannot hold of a lens file or a table (the stop, the aperture, the field, a finite "
              "object) stays in it, which every command reads as it is, and is printed as the options of info and "
              "draw that give it to the design file.");
  auto o = std::make_shared<ImportOptions>();
  sub->add_option("FILE", o->table,
                  "the table (JSON or CSV) or the lens file to read, told apart by content ('-': standard input)")
      ->required();
  sub->add_option("-o,--output", o->output, "the design file to write")->required()->type_name("DESIGN");
  AddCatalogOption(*sub, o->catalogues);
  sub->callback([o, streams, &action] { action = [o, streams] { return RunImport(*o, streams); }; });
}

} // namespace vitraro
