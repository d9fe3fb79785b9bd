#include "commands/command_files.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <system_error>

#include "files/file_system.h"

namespace vitraro {

namespace {

// What a name reaches once opened: standard output, the printer, a file that
// is there (its device and inode), or the place where a file would be made.
struct FileIdentity {
  enum class Kind { StandardOutput, Printer, Node, Place } kind = Kind::Place;
  dev_t device = 0;
  ino_t inode = 0;
  std::string place;
  bool operator==(const FileIdentity&) const = default;
};

// Where a file of that name would be made: a link at the end is followed even
// when it points nowhere (the file is made where it points), then the folders
// on the way are resolved as far as they exist.
std::string PlaceOf(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path = fs::absolute(name, error);
  if (error) return name;
  for (int hop = 0; hop < 40; ++hop) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  fs::path folder = fs::weakly_canonical(path.parent_path(), error);
  if (error) folder = path.parent_path().lexically_normal();
  return (folder / path.filename()).string();
}

FileIdentity IdentityOf(const std::string& name, bool output) {
  using Kind = FileIdentity::Kind;
  FileIdentity identity;
  struct stat st {};
  if (output && name == "-") {
    identity.kind = Kind::StandardOutput;
  } else if (output && IsPrinterName(name)) {
    identity.kind = Kind::Printer;
  } else if (::stat(name.c_str(), &st) == 0) {
    identity.kind = Kind::Node;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
  } else {
    identity.place = PlaceOf(name);
  }
  return identity;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

} // namespace

void CheckCommandFiles(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
  for (const std::vector<NamedFile>* files : {&inputs, &outputs})
    for (const NamedFile& file : *files)
      if (file.path.empty()) throw CLI::ValidationError(file.option, "the file name is empty");

  std::vector<FileIdentity> read;
  for (const NamedFile& input : inputs) read.push_back(IdentityOf(input.path, false));
  std::vector<FileIdentity> written;
  for (const NamedFile& output : outputs) {
    const FileIdentity identity = IdentityOf(output.path, true);
    if (!output.newVersion)
      for (std::size_t k = 0; k < inputs.size(); ++k)
        if (read[k] == identity)
          throw CLI::ValidationError(output.option, Quoted(output.path) + " is the same file as the " + inputs[k].what +
                                                        " " + Quoted(inputs[k].path) +
                                                        "; a command never writes over its own input");
    for (std::size_t k = 0; k < written.size(); ++k)
      if (written[k] == identity) {
        const NamedFile& earlier = outputs[k];
        if (identity.kind == FileIdentity::Kind::StandardOutput)
          throw CLI::ValidationError(output.option, "standard output already takes the " + earlier.what + " (" +
                                                        earlier.option + " -)");
        throw CLI::ValidationError(output.option, Quoted(output.path) + " is the same file as the " + earlier.what +
                                                      " (" + earlier.option + " " + Quoted(earlier.path) +
                                                      "); each output needs a file of its own");
      }
    written.push_back(identity);
  }
}

} // namespace vitraro
