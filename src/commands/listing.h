// What a command lists, written in one place: for a person the aligned lines
// of a listing (a label, a value with its unit in the --units scale, what it
// means) and text wrapped to 80 columns; for a program the JSON, whose every
// text is valid UTF-8 whatever bytes a file name holds. The numbers of both
// are written as numbers_out says.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "commands/numbers_out.h"

namespace vitraro {

// The width of every listing, message and help text: a terminal's 80
// columns.
inline constexpr std::size_t kListingColumns = 80;

// One line of a listing: the label from column 3, the value (with its unit)
// from column 29 and what it means from column 51; a cell that runs into the
// next one's column pushes it on, one blank after it.
void ListingLine(std::string& text, const std::string& label, const std::string& value,
                 const std::string& meaning = "");

// The text cut into lines of at most `columns` characters at blanks, each
// line after the first indented by `indent` (the indent counted among the
// columns), the first beginning `start` columns in (what the caller writes
// before it on that line); a word longer than a line stands alone on its
// line. Line breaks in the text are kept.
std::string Wrapped(const std::string& text, std::size_t columns, std::size_t indent = 0, std::size_t start = 0);

// The text in a column of the width, left-aligned (the blanks after it) or
// right-aligned (the blanks before it), with at least `blanks` blanks where
// it fills the column or runs past it.
std::string LeftAligned(const std::string& text, std::size_t width, std::size_t blanks = 0);
std::string RightAligned(const std::string& text, std::size_t width, std::size_t blanks = 0);

// The JSON as a command writes it: indented by 2, keys in order, one line
// end after it. A text that is not UTF-8 (a file name may hold any bytes)
// has each byte that does not belong to a character written as U+FFFD, so
// that the JSON stays valid and the command never ends on it.
std::string JsonText(const nlohmann::json& value);

// A quantity that may not exist: its value, or null.
template <typename T>
nlohmann::json JsonOrNull(const std::optional<T>& x) {
  return x ? nlohmann::json(*x) : nlohmann::json(nullptr);
}

} // namespace vitraro
