// The files a command names on its command line, checked before any of them
// is read or written: no name is empty, and no output is the same file as an
// input of the command or as another of its outputs.
#pragma once

#include <string>
#include <vector>

namespace vitraro {

// A file named on the command line.
struct NamedFile {
  std::string option; // what names it, as the messages give it: "DESIGN", "-o", "--csv"
  std::string what;   // the file in words: "design file", "results file", "CSV table"
  std::string path;
  // An output written whole as a new version of the inputs it may name (the
  // solved design in place of the design it started from).
  bool newVersion = false;
};

// Refuses, as a usage error naming the option, an empty name; and an output
// that is the same file as an input or as an earlier output. The same file
// is more than the same spelling: where the file exists it is the same device
// and inode (a link, a path through "..", "./"), where it does not the same
// path once the links on the way are followed. "-" as an output is standard
// output, never an input; two of them are refused as well.
void CheckCommandFiles(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);

} // namespace vitraro
