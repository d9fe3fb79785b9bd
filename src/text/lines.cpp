#include "text/lines.h"

namespace vitraro {

void ForEachLine(std::string_view text, const std::function<void(int number, std::string_view line)>& each) {
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    each(++number, line);
  }
}

} // namespace vitraro
