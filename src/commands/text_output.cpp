#include "commands/text_output.h"

#include <chrono>

#include "commands/command.h"
#include "files/file_system.h"

namespace vitraro {

void WriteTextOutput(const std::string& path, std::string_view text, std::ostream& out) {
  if (path == "-") {
    out << text;
    out.flush();
    return;
  }
  try {
    OutputFile file(path, Replacement::WholeFile, std::chrono::seconds(60));
    file.Write(text);
    file.Finish();
  } catch (const RunTimeError& error) {
    throw CommandRefusal(FileRefusal(path, error));
  }
}

} // namespace vitraro
