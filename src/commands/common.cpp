/*
 * Holds the conversions at the edges of a command: a design file and ray text come in as typed
 * values, numbers and finished text go out. Run-time errors from the file calls leave as
 * CommandRefusal, while a ray that does not parse leaves as a usage error naming its option.
 */
#include "commands/common.h"

#include <charconv>
#include <cstdio>

#include "files/design_file.h"
#include "files/file_system.h"
#include "text/answer.h"

namespace vitraro {

std::string FileRefusal(const std::string& path, const RunTimeError& error) {
  return path + ": " + error.Message();
}

Design LoadDesignForCommand(const std::string& path) {
  Design d;
  try {
    LoadDesignFile(path, d);
  } catch (const RunTimeError& error) {
    throw CommandRefusal(FileRefusal(path, error));
  } catch (const std::bad_alloc&) {
    throw CommandRefusal(path + ": Out of memory");
  }
  return d;
}

std::pair<Single, Single> ParseRay(const std::string& text, const std::string& option) {
  const ValueKind kinds[] = {ValueKind::Single, ValueKind::Single};
  const ParsedAnswer answer = ParseAnswer(text, kinds);
  if (!answer.accepted) {
    const std::string why = answer.message.empty() ? "two numbers, ANGLE,HEIGHT, are expected" : answer.message;
    throw CLI::ValidationError(option, "\"" + text + "\": " + why);
  }
  // Both gets rely on kinds above asking for two Singles; change the two together.
  return {std::get<Single>(answer.values[0]), std::get<Single>(answer.values[1])};
}

Double Nanometres(Double metres) { return StoreDouble(Extended(metres) * 1e9L); }

std::string Readable(double x, int digits) {
  if (x == 0) return "0"; // a negative zero too
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, x);
  return text;
}

namespace {
// The shortest text that reads back to the same value of its kind.
template <typename T>
std::string Shortest(T x) {
  if (x == 0) return "0";
  char text[40];
  // to_chars writes no terminating null, so the string is built up to the returned end. Zero has
  // already returned, since -0.0 would come out as "-0".
  const auto end = std::to_chars(text, text + sizeof text, x).ptr;
  return std::string(text, end);
}
} // namespace

std::string Exact(double x) { return Shortest(x); }
std::string Exact(float x) { return Shortest(x); }

void WriteTextOutput(const std::string& path, std::string_view text, std::ostream& out) {
  if (path == "-") {
    out << text;
    out.flush();
    return;
  }
  try {
    OutputFile file(path, Replacement::WholeFile, std::chrono::seconds(60));
    file.Write(text);
    // Finish stays inside the try so that a failure while completing the file is refused like a
    // failed write.
    file.Finish();
  } catch (const RunTimeError& error) {
    throw CommandRefusal(FileRefusal(path, error));
  }
}

} // namespace vitraro
