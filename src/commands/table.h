// The labelled table of a results file, as text for a terminal and as CSV;
// the table command shows it, and the sweep command can write its CSV.
#pragma once

#include <string>
#include <string_view>

#include "files/results_file.h"

namespace vitraro {

// One CSV field (RFC 4180): in double quotes, a double quote inside doubled.
std::string CsvField(std::string_view text);

// A header row ("wavelength (nm)", each parameter by name, "focal
// distance"), then one row per evaluation, numbers as the shortest text that
// gives the value back; every line ends in CR LF.
std::string ResultsCsv(const ResultsTable& table);

// The same as aligned columns for a terminal, numbers to 7 significant
// digits, preceded by a note on each parameter the run never gives a sample.
std::string ResultsText(const ResultsTable& table);

} // namespace vitraro
