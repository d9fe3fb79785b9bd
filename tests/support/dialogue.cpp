#include "support/dialogue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vitraro::testing {

std::string ScreenText(const Screen& screen) { return screen.Text(); }

std::string ScreenRows(const Screen& screen, int first, int last) {
  std::string rows;
  for (int r = first; r <= last; ++r) {
    if (r > first) rows += '\n';
    rows += screen.TrimmedRow(r);
  }
  return rows;
}

std::string Block(std::string_view literal) {
  if (literal.starts_with('\n')) literal.remove_prefix(1);
  if (literal.ends_with('\n')) literal.remove_suffix(1);
  return std::string(literal);
}

std::string AnyPlace(std::string text) {
  static constexpr std::string_view kAt = "at address ";
  for (std::size_t at = text.find(kAt); at != std::string::npos; at = text.find(kAt, at)) {
    at += kAt.size();
    const std::size_t end = text.find('\n', at);
    text.replace(at, end == std::string::npos ? std::string::npos : end - at, "XXXX:XXXX");
  }
  return text;
}

ScratchDirectory::ScratchDirectory() {
  char pattern[] = "/tmp/vitraro-test-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) throw std::runtime_error("cannot make a scratch directory");
  path_ = made;
}

ScratchDirectory::~ScratchDirectory() {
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
