/*
 * Gives tests a temporary directory tied to an object's lifetime, and whole-file reads and writes
 * that keep bytes unchanged.
 */
#include "support/scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vitraro::testing {

ScratchDirectory::ScratchDirectory() {
  // A writable array, since mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/vitraro-test-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) throw std::runtime_error("cannot make a scratch directory");
  path_ = made;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error_code, a failed removal does not throw from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

} // namespace vitraro::testing
