// Scratch directories and whole files for the tests of every layer: the
// tests read and write their files with the standard library, not with the
// program's own reading and writing that they test.
#pragma once

#include <string>

namespace vitraro::testing {

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDirectory {
public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace vitraro::testing
