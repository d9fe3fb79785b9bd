#include "support/dialogue.h"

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

} // namespace vitraro::testing
