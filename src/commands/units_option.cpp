#include "commands/units_option.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "text/letter_case.h"

namespace vitraro {

namespace {

// The name of a WordValidator: this, then its words between blanks.
constexpr char kWordsPrefix[] = "words:";

std::string WordsName(const std::vector<std::string>& words) {
  std::string name = kWordsPrefix;
  for (const std::string& w : words)
    if (std::all_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      name += " " + w;
  return name;
}

} // namespace

std::vector<std::string> OptionWords(const CLI::Option& option) {
  std::vector<std::string> words;
  // A const option's validators are reached through the option itself.
  for (int k = 0;; ++k) {
    const CLI::Validator* v = nullptr;
    try {
      v = const_cast<CLI::Option&>(option).get_validator(k);
    } catch (const CLI::OptionNotFound&) {
      break;
    }
    if (!v) break;
    const std::string name = v->get_name();
    if (!name.starts_with(kWordsPrefix)) continue;
    std::istringstream in(name.substr(sizeof kWordsPrefix - 1));
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

CLI::Validator WordValidator(std::vector<std::string> words, const std::string& named) {
  const std::string name = WordsName(words);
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
  command.add_option("--units", units, "report lengths in UNIT: m, cm, mm, um or nm (by default the unit of the lens's file, metres for a design "
                      "file; a bare length on the command line is in it too)" +
                          rest)
      ->type_name("UNIT")
      ->check(WordValidator({"m", "cm", "mm", "um", "nm"}, "m, cm, mm, um or nm"));
}

ReportUnit ReportUnitOf(const std::string& units) {
  const std::optional<ReportUnit> unit = FindReportUnit(units);
  return unit ? *unit : ReportUnit{};
}

ReportUnit ReportUnitOf(const std::string& units, const ReportUnit& lensUnit) {
  return units.empty() ? lensUnit : ReportUnitOf(units);
}

} // namespace vitraro
