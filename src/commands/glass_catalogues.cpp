#include "commands/glass_catalogues.h"

#include <filesystem>

#include "commands/command.h"
#include "glasses/agf_catalogue.h"

namespace vitraro {

void AddCatalogOption(CLI::App& command, std::vector<std::string>& paths) {
  command
      .add_option("--catalog", paths,
                  "a glass catalogue of the makers' .agf format whose glasses the names "
                  "may be (repeatable; searched in order before the shipped glasses)")
      ->type_name("FILE.agf")
      ->take_all()
      ->allow_extra_args(false);
}

std::vector<Glass> ReadUserCatalogues(const std::vector<std::string>& paths, std::ostream& err) {
  std::vector<Glass> glasses;
  for (const std::string& path : paths) {
    if (path.empty()) throw CLI::ValidationError("--catalog", "the catalogue's file name is empty");
    const std::string bytes = FileBytes(path);
    try {
      const AgfCatalogue catalogue = ReadAgfCatalogue(bytes, std::filesystem::path(path).stem().string());
      for (const std::string& note : catalogue.notes) err << "vitraro: " << path << ": " << note << "\n";
      glasses.insert(glasses.end(), catalogue.glasses.begin(), catalogue.glasses.end());
    } catch (const UserError& refusal) {
      if (refusal.Kind() != UserErrorKind::Catalogue) throw;
      throw UserError(UserErrorKind::Command, path + ": " + refusal.what());
    }
  }
  return glasses;
}

Glass GlassOfArgument(const std::string& name, const std::vector<Glass>& user) {
  try {
    return FindGlass(name, user);
  } catch (const UserError& unknown) {
    if (unknown.Kind() != UserErrorKind::Glass) throw;
    throw CLI::ValidationError(unknown.what());
  }
}

} // namespace vitraro
