/*
 * Lays out what commands print: listing lines in columns, wrapped text, padded cells and JSON. The
 * functions share no state; ListingLine appends to its caller's text, the others return a new
 * string. Widths are string sizes, so they count bytes.
 */
#include "commands/listing.h"

#include <algorithm>
#include <sstream>

namespace vitraro {

void ListingLine(std::string& text, const std::string& label, const std::string& value, const std::string& meaning) {
  std::string line = "  " + label;
  line.resize(std::max<std::size_t>(line.size() + 1, 28), ' ');
  line += value;
  if (!meaning.empty()) {
    line.resize(std::max<std::size_t>(line.size() + 1, 50), ' ');
    line += meaning;
  }
  text += line + "\n";
}

std::string Wrapped(const std::string& text, std::size_t columns, std::size_t indent, std::size_t start) {
  std::string wrapped;
  std::size_t length = start; // the columns the line being filled takes, its indent and what precedes it counted
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::istringstream words(text.substr(at, end - at));
    std::string word;
    bool first = true;
    while (words >> word) {
      // The 1 is the blank before the word: at 10 columns, "hello world" needs 11 and breaks. The
      // first word of a line never breaks, however long.
      if (!first && length + 1 + word.size() > columns) {
        wrapped += '\n' + std::string(indent, ' ');
        length = indent;
        first = true;
      }
      if (!first) {
        wrapped += ' ';
        ++length;
      }
      wrapped += word;
      length += word.size();
      first = false;
    }
    if (end >= text.size()) break;
    wrapped += '\n' + std::string(indent, ' ');
    length = indent;
    at = end + 1;
  }
  return wrapped;
}

namespace {

// The blanks that fill the text out to the width, at least `blanks`.
std::string Padding(const std::string& text, std::size_t width, std::size_t blanks) {
  // The comparison keeps the unsigned subtraction from wrapping round when the text is wider than
  // the column.
  return std::string(std::max(width > text.size() ? width - text.size() : 0, blanks), ' ');
}

} // namespace

std::string LeftAligned(const std::string& text, std::size_t width, std::size_t blanks) {
  return text + Padding(text, width, blanks);
}

std::string RightAligned(const std::string& text, std::size_t width, std::size_t blanks) {
  return Padding(text, width, blanks) + text;
}

std::string JsonText(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vitraro
