// The labelled table of a results file, as text for a terminal and as CSV;
// the table command shows it, and the sweep command can write its CSV.
#pragma once

#include <string>
#include <string_view>

#include "commands/listing.h"
#include "files/results_file.h"

namespace vitraro {

// One CSV field (RFC 4180): in double quotes, a double quote inside doubled.
std::string CsvField(std::string_view text);

// A header row ("wavelength (nm)", each parameter by name, "focal
// distance", each length with its unit: "focal distance (m)"), then one row
// per evaluation, numbers as the shortest text that gives the value back (a
// wavelength of SINGLE nanometres as that SINGLE's, 656.3); every line ends
// in CR LF. Lengths in the unit given, metres unless told.
std::string ResultsCsv(const ResultsTable& table, const ReportUnit& unit = {});

// The same as aligned columns for a terminal, numbers to 7 significant
// digits (a SINGLE, the focal distance, as its shortest text), preceded by
// a note on each parameter the run never gives a sample.
std::string ResultsText(const ResultsTable& table, const ReportUnit& unit = {});

} // namespace vitraro
