/*
 * Turns the bytes of a source into numbered lines and each line into checked numbers. LineReader
 * fetches bytes in chunks, cuts them into lines and queues those looked at ahead of time;
 * StrictNumbers takes one line at a time, splits it with ValuesOf and judges it whole before Read
 * converts its values in turn. A caller alternates StartLine with the Reads of that line and
 * closes with ExpectEnd. Refusals of a line go out through RefuseLine, while an early end of the
 * file and an overflow are thrown directly.
 */
#include "files/strict_reading.h"

#include <cmath>

#include "model/check.h"
#include "model/run_time_error.h"
#include "text/number_shape.h"

namespace vitraro {

namespace {

constexpr std::size_t kChunk = 1 << 16;
// Characters of a line's text shown in a message.
constexpr std::size_t kQuotedCharacters = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// "two", "seven", ... for the counts of values a line may hold.
std::string CountWord(std::size_t n) {
  static const char* const words[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  return n < std::size(words) ? words[n] : std::to_string(n);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

} // namespace

void RefuseLine(StrictFault fault, int line, const std::string& message) {
  const std::string where = "line " + std::to_string(line);
  throw UserError(fault, line, where + (message.starts_with("is ") ? " " : ": ") + message);
}

std::string Quoted(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string quoted = "'";
  std::size_t shown = 0;
  for (char c : text) {
    // Counts bytes of the source text, not of the quoted form: 40 bytes are shown whole, a 41st
    // turns into "...", and an escape such as \xe9 counts as one.
    if (++shown > kQuotedCharacters) {
      quoted += "...";
      break;
    }
    // Where char is signed, a byte such as 0xe9 would be negative and so index hex out of its
    // range; as unsigned it gives digits 14 and 9, "\xe9".
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte >= 0x7f) {
      quoted += "\\x";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}


// Gives the next byte as 0 to 255, so that a byte 0xff stays distinct from the -1 of the end. The
// buffer is refilled only once used up, and after a read of 0 bytes the source is not asked again.
int LineReader::NextByte() {
  if (at_ == bytes_.size() && !endOfFile_) {
    bytes_.resize(kChunk);
    const std::size_t n = source_.Read(bytes_.data(), bytes_.size());
    bytes_.resize(n);
    at_ = 0;
    if (n == 0) endOfFile_ = true;
  }
  return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : -1;
}

// Reads up to and including the next line feed. A last line without one is still returned, with
// ended false, while a file that closes with a line feed yields no extra empty line after it.
bool LineReader::ReadLine(TextLine& line) {
  line = TextLine{};
  bool any = false;
  for (int c; (c = NextByte()) >= 0;) {
    any = true;
    if (c == '\n') {
      line.ended = true;
      break;
    }
    // Keeps one character more than the limit, since the last may be the carriage return of the
    // line end: 4096 characters and CR LF still fit. Beyond that the rest is read and dropped, so
    // the next line starts in the right place.
    if (line.text.size() <= kLongestLine)
      line.text.push_back(static_cast<char>(c));
    else
      line.tooLong = true;
  }
  if (!any) return false;
  // A carriage return right before the line feed belongs to the line end.
  if (line.ended && !line.text.empty() && line.text.back() == '\r' && !line.tooLong) line.text.pop_back();
  // Catches the line of exactly 4097 characters left after the carriage return was removed, which
  // the loop stored without marking it.
  if (line.text.size() > kLongestLine) {
    line.text.resize(kLongestLine);
    line.tooLong = true;
  }
  line.number = ++linesRead_;
  return true;
}

// Reads only as many lines as the look ahead needs. The pointer stays good while further lines are
// queued, because a deque's push_back does not move its elements, but it ends when that line is
// taken.
const TextLine* LineReader::Peek(std::size_t ahead) {
  while (ahead_.size() <= ahead) {
    TextLine line;
    if (!ReadLine(line)) return nullptr;
    ahead_.push_back(std::move(line));
  }
  return &ahead_[ahead];
}

bool LineReader::Take(TextLine& line) {
  if (!Peek()) return false;
  line = std::move(ahead_.front());
  ahead_.pop_front();
  // Peek moves linesRead_ ahead of the lines handed out, so the last line taken needs a number of
  // its own.
  lastTaken_ = line.number;
  return true;
}

// The values are views into the line given and last no longer than its text. There is at least
// one: an empty line gives a single empty value, and "1," gives "1" and an empty one.
std::vector<std::string_view> ValuesOf(std::string_view line) {
  std::vector<std::string_view> values;
  for (;;) {
    const std::size_t comma = line.find(',');
    std::string_view field = Trimmed(line.substr(0, comma));
    // Blanks inside a field part values, as the file reading rule parts them.
    for (;;) {
      std::size_t blank = 0;
      while (blank < field.size() && !IsBlank(field[blank])) ++blank;
      values.push_back(field.substr(0, blank));
      if (blank == field.size()) break;
      field = Trimmed(field.substr(blank));
    }
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return values;
}

// The checks run from the line as a whole to its parts: present, not too long, ended, not empty,
// then the form of its values and their count. Read can thus rely on a line of exactly count
// complete numbers.
void StrictNumbers::StartLine(std::size_t count, const char* what, const char* held) {
  const int last = lines_.LastTaken();
  if (!lines_.Take(line_))
    throw UserError(StrictFault::EndsEarly, last + 1,
                    "ends after line " + std::to_string(last) + ", before the " + what + " due on line " +
                        std::to_string(last + 1));
  const int n = line_.number;
  if (line_.tooLong)
    RefuseLine(StrictFault::LineTooLong, n,
               "is longer than " + std::to_string(LineReader::kLongestLine) + " characters: " + Quoted(line_.text));
  // Every line of a file that is whole ends: one that does not may have been
  // cut inside its last number.
  if (!line_.ended)
    RefuseLine(StrictFault::NoLineEnd, n, Quoted(line_.text) + " has no line end (the file may end inside a number)");
  if (Trimmed(line_.text).empty()) RefuseLine(StrictFault::EmptyLine, n, "is empty");
  // These views point into line_.text, so line_ must stay untouched until the line's values are
  // read; the next StartLine replaces both.
  values_ = ValuesOf(line_.text);
  next_ = 0;
  // The first value that is no number, if any.
  std::size_t bad = 0;
  while (bad < values_.size() && !values_[bad].empty() && ShapeOf(values_[bad]) == NumberShape::Complete) ++bad;
  if (count == 1 && values_.size() > 1) {
    // Two numbers on a line of one ("1,5", "1 5"), or one number with
    // something behind it ("550 nm").
    if (bad < values_.size()) RefuseLine(StrictFault::NotANumber, n, Quoted(Trimmed(line_.text)) + " is not a number");
    RefuseLine(StrictFault::ValueCount, n, Quoted(line_.text) + " has " + CountWord(values_.size()) + " values");
  }
  // A faulty value is named before a wrong count: with two values due, "1,x,3" is refused for 'x',
  // not for holding three.
  if (bad < values_.size()) {
    const std::string_view v = values_[bad];
    if (v.empty())
      RefuseLine(StrictFault::EmptyLine, n,
                 "value " + std::to_string(bad + 1) + " of " + Quoted(line_.text) + " is empty");
    if (ShapeOf(v) == NumberShape::Unfinished)
      RefuseLine(StrictFault::EndsInsideANumber, n, Quoted(v) + " ends inside a number");
    RefuseLine(StrictFault::NotANumber, n, Quoted(v) + " is not a number");
  }
  // Not reached with a count of 1, as ValuesOf gives at least one value and more than one was
  // refused above; that is why held may be left out for such a line.
  if (values_.size() != count)
    RefuseLine(StrictFault::ValueCount, n,
               Quoted(line_.text) + " has " + CountWord(values_.size()) + (values_.size() == 1 ? " value" : " values") +
                   ", not " + held);
}

// Moves on to the next value before converting this one, and the kind is the caller's choice for
// each value.
Value StrictNumbers::Read(ValueKind kind) {
  VITRARO_CHECK(next_ < values_.size()); // a value read past those of its line
  const std::string_view text = values_[next_++];
  // An Integer is first read as a Double to see its fraction: "2.5" is refused here, "2.0" goes
  // on. A whole number too large for an Integer passes this test too and ends in the overflow
  // below.
  if (kind == ValueKind::Integer) {
    const ValueKind asDouble[] = {ValueKind::Double};
    const ParsedAnswer wide = ParseAnswer(text, asDouble);
    if (wide.accepted) {
      const Double x = std::get<Double>(wide.values[0]);
      if (x != std::floor(x)) RefuseLine(StrictFault::NotWhole, Line(), Quoted(text) + " is not a whole number");
    }
  }
  const ValueKind kinds[] = {kind};
  ParsedAnswer answer = ParseAnswer(text, kinds);
  if (answer.accepted) return std::move(answer.values[0]);
  if (answer.overflow) throw RunTimeError(ErrorKind::Overflow);
  // A mark the number does not fit ("1.5%"), the one refusal left.
  RefuseLine(StrictFault::NotANumber, Line(), Quoted(text) + " is not a number (" + answer.message + ")");
}

// Only looks at the next line without taking it, so LastTaken still names the line of the last
// value. Even a blank line is refused; values left unread on the current line are not looked at.
void StrictNumbers::ExpectEnd() {
  const TextLine* after = lines_.Peek();
  if (!after) return;
  const std::string last = std::to_string(lines_.LastTaken());
  if (Trimmed(after->text).empty())
    RefuseLine(StrictFault::PastTheEnd, after->number, "is empty, after the last value on line " + last);
  RefuseLine(StrictFault::PastTheEnd, after->number, Quoted(after->text) + " follows the last value, on line " + last);
}

} // namespace vitraro
