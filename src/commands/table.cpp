// vitraro table DESIGN RESULTS [--csv]
//
// A results file shown with its labels: one row per evaluation, the
// wavelength in nanometres, the value of every varied parameter and the focal
// distance.
#include "commands/table.h"

#include <algorithm>
#include <memory>

#include "commands/command.h"
#include "commands/command_files.h"
#include "commands/command_line.h"
#include "commands/design_input.h"
#include "commands/lens_input.h"
#include "commands/listing.h"
#include "commands/standard_input.h"
#include "commands/units_option.h"

namespace vitraro {

namespace {

struct TableOptions {
  std::string design, results, units;
  bool csv = false;
};

// The results file read from standard input ("-") or from its file.
ResultsTable ReadResults(const Design& d, const std::string& path, std::istream& in) {
  if (!IsStandardInput(path)) return ReadResultsFile(d, path);
  const std::string text = ReadStandardInput(in, "results file");
  try {
    return ReadResultsTable(d, text);
  } catch (const UserError& refusal) {
    if (refusal.Kind() != UserErrorKind::ResultsFile) throw;
    throw UserError(UserErrorKind::ResultsFile, std::string(kStandardInputName) + ": " + refusal.what());
  }
}

int RunTableCommand(const TableOptions& o, CommandStreams streams) {
  if (IsStandardInput(o.design) && IsStandardInput(o.results))
    throw CLI::ValidationError("RESULTS", "standard input gives one file only, the design or the results ('-')");
  CheckCommandFiles({{"DESIGN", "design file", o.design}, {"RESULTS", "results file", o.results}}, {});
  const LoadedLens lens = LoadLensForCommand(o.design, *streams.in, {}, true);
  const ResultsTable table = ReadResults(lens.design, o.results, *streams.in);
  const ReportUnit unit = ReportUnitOf(o.units, lens.unit);
  streams.out << (o.csv ? ResultsCsv(table, unit) : ResultsText(table, unit));
  streams.out.flush();
  return kCommandDone;
}

} // namespace

std::string CsvField(std::string_view text) {
  std::string field = "\"";
  for (char ch : text) {
    if (ch == '"') field += '"';
    field += ch;
  }
  return field + "\"";
}

namespace {

// A column's label with the unit of its lengths.
std::string Labelled(const std::string& name, const ReportUnit& unit) { return name + " (" + unit.word + ")"; }

} // namespace

std::string ResultsCsv(const ResultsTable& table, const ReportUnit& unit) {
  std::string csv = CsvField("wavelength (nm)");
  for (const ResultsParameter& p : table.parameters) csv += "," + CsvField(Labelled(p.name, unit));
  csv += "," + CsvField(Labelled("focal distance", unit)) + "\r\n";
  for (const ResultsRow& row : table.rows) {
    // The wavelength is exact in metres; in nanometres its product carries a
    // rounding in the 17th digit (486.09999999999997 for 4.861D-07), which
    // 15 digits leave out.
    csv += WavelengthNanometres(row.wavelengthMetres, 15);
    for (Double value : row.values) csv += "," + ExactLength(value, unit);
    csv += "," + (unit.power == 0 ? Exact(row.focalDistance) : ShortestSingle(row.focalDistance, -unit.power)) + "\r\n";
  }
  return csv;
}

std::string ResultsText(const ResultsTable& table, const ReportUnit& unit) {
  std::string text;
  for (const ResultsParameter& p : table.parameters)
    if (!p.given)
      text += "Note: " + p.name +
              " is varied, but the run never gives it a sample\n"
              "(under option 1 a distance right after a varied surface is skipped);\n"
              "its column holds the value the run starts from.\n";

  // Columns: header, then one text per row, right-aligned to the widest.
  std::vector<std::vector<std::string>> columns;
  auto column = [&](const std::string& header) -> std::vector<std::string>& {
    columns.push_back({header});
    return columns.back();
  };
  auto& wavelengths = column("wavelength (nm)");
  for (const ResultsRow& row : table.rows) wavelengths.push_back(WavelengthNanometres(row.wavelengthMetres, 7));
  for (std::size_t k = 0; k < table.parameters.size(); ++k) {
    auto& values = column(Labelled(table.parameters[k].name, unit));
    for (const ResultsRow& row : table.rows) values.push_back(Readable(InUnit(row.values[k], unit), 7));
  }
  auto& focal = column(Labelled("focal distance", unit));
  for (const ResultsRow& row : table.rows) focal.push_back(ShortestSingle(row.focalDistance, -unit.power));

  std::vector<std::size_t> widths;
  for (const auto& c : columns) {
    std::size_t width = 0;
    for (const auto& cell : c) width = std::max(width, cell.size());
    widths.push_back(width);
  }
  const std::size_t rows = table.rows.size() + 1;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) line += "  ";
      line += RightAligned(columns[k][r], widths[k]);
    }
    text += line + "\n";
  }
  if (table.rows.empty()) text += "(no evaluations: the design's option runs none)\n";
  return text;
}

void AddTableCommand(CLI::App& app, CommandStreams streams, CommandAction& action) {
  CLI::App* sub = app.add_subcommand("table", "A results file with its labels: one row per evaluation, with the "
                                              "wavelength, the varied parameters and the focal distance");
  auto o = std::make_shared<TableOptions>();
  sub->add_option("DESIGN", o->design, "the lens the results were made from, in any of its forms ('-': standard input)")->required();
  sub->add_option("RESULTS", o->results,
                  "the results file of its focal-distance run ('-': read it from standard input)")
      ->required();
  sub->add_flag("--csv", o->csv, "write RFC 4180 CSV with a header row instead of the table");
  AddUnitsOption(*sub, o->units, ", in the table and the CSV alike");
  sub->callback([o, streams, &action] { action = [o, streams] { return RunTableCommand(*o, streams); }; });
}

} // namespace vitraro
