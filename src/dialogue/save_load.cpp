#include "dialogue/save_load.h"

#include <string>

#include "files/design_file.h"

namespace vitraro {

void SaveDesign(Session& s) {
  const std::string name = s.console.AskText("Name of file in which to store data: ");
  WriteDesignFile(name, s.design);
}

void LoadDesign(Session& s) { ReadDesignFile(s.DesignFileName, s.design); }

} // namespace vitraro
