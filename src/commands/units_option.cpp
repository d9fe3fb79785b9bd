#include "commands/units_option.h"

#include <algorithm>
#include <utility>

#include "text/letter_case.h"

namespace vitraro {

CLI::Validator WordValidator(std::vector<std::string> words, const std::string& named, const std::string& name) {
  return CLI::Validator(
      [words = std::move(words), named](std::string& word) {
        if (std::find(words.begin(), words.end(), word) != words.end()) return std::string();
        std::string message = "\"" + word + "\": " + named + " is expected";
        const std::string lower = Lower(word);
        if (lower != word && std::find(words.begin(), words.end(), lower) != words.end())
          message += "; did you mean \"" + lower + "\"?";
        return message;
      },
      "", name);
}

void AddUnitsOption(CLI::App& command, std::string& units, const std::string& rest) {
  command.add_option("--units", units, "report lengths in UNIT: m (the default), cm, mm, um or nm" + rest)
      ->type_name("UNIT")
      ->check(WordValidator({"m", "cm", "mm", "um", "nm"}, "m, cm, mm, um or nm", "UNIT"));
}

ReportUnit ReportUnitOf(const std::string& units) {
  const std::optional<ReportUnit> unit = FindReportUnit(units);
  return unit ? *unit : ReportUnit{};
}

} // namespace vitraro
