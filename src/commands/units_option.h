// The --units option of the commands that report lengths to a person.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "commands/listing.h"

namespace vitraro {

// A check that the option's value is one of the words, else a usage error
// naming them ("\"MM\": m, cm, mm, um or nm is expected"), with the word in
// lower case offered when it is one.
// The validator carries the words of ASCII in its name, so that the
// completion of the shells can offer them (OptionWords).
CLI::Validator WordValidator(std::vector<std::string> words, const std::string& named);

// The words an option of a WordValidator takes, those of ASCII; none for
// any other option.
std::vector<std::string> OptionWords(const CLI::Option& option);

// Adds --units UNIT to the command, into units: m, cm, mm, um or nm (left
// empty when not given: the lens's own unit); any other word is a usage
// error naming the option. What the unit
// leaves as it is (the JSON, in metres) is the command's to say in `rest`.
void AddUnitsOption(CLI::App& command, std::string& units, const std::string& rest);

// The unit of a --units word the option has accepted; metres for none.
ReportUnit ReportUnitOf(const std::string& units);

// The unit a command reports in: that of --units when given, else the unit
// of the lens's own file (LoadedLens::unit).
ReportUnit ReportUnitOf(const std::string& units, const ReportUnit& lensUnit);

} // namespace vitraro
