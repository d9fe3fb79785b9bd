#include "commands/text_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>

#include "commands/command.h"
#include "files/file_system.h"

namespace vitraro {

namespace {

// A plain file written directly (through a link that pointed nowhere, or in
// a folder that takes no new file) and left with part of the text: removed
// when the write made it, emptied when it was there before. Says what became
// of it, "" when nothing is left.
std::string TakeBackPartOfText(const std::string& path, bool existed) {
  if (existed) return ::truncate(path.c_str(), 0) == 0 ? ", the file is left empty" : ", the file holds part of it";
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) && ::unlink(resolved) == 0) return "";
  return ", the file holds part of it";
}

} // namespace

void WriteTextOutput(const std::string& path, const std::string& what, std::string_view text, std::ostream& out) {
  if (path == "-") {
    out << text;
    out.flush();
    return;
  }
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  const bool plain = !IsPrinterName(path) && (!existed || S_ISREG(st.st_mode));
  std::optional<OutputFile> file;
  try {
    file.emplace(path, Replacement::WholeFile, std::chrono::seconds(60));
    file->Write(text);
    file->Finish();
  } catch (const RunTimeError& error) {
    // What became of the file: a file written whole leaves the old one as it
    // was; a device, a pipe or the printer may have taken part of the text.
    std::string left;
    if (!file || file->WrittenWhole())
      left = existed && !S_ISDIR(st.st_mode) ? ", the file is as it was" : "";
    else if (plain)
      left = TakeBackPartOfText(path, existed);
    else
      left = " whole";
    throw UserError(UserErrorKind::Command, FileRefusal(path, error) + "; the " + what + " is not written" + left);
  }
}

} // namespace vitraro
