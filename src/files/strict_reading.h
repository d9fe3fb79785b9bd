// The strict reading of a text file of numbers, as the commands read design
// files: every line ends with CR LF or with LF alone and holds exactly the
// numbers its place calls for, separated by ",", each written whole in the
// number syntax of the input rule (the write form among it) with nothing
// else on the line but blanks around the numbers. Whatever else a line holds
// is refused, naming the line and quoting its text, instead of being read as
// the file reading rule would read it (as 0, as its leading digits, or
// joined to the next line).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "files/reading_rule.h"
#include "model/user_error.h"
#include "text/answer.h"

namespace vitraro {

// The refusal of a design file's line (UserError of kind DesignFile, its
// fault and line): "line N: message" (or "line N message" for a message that
// begins "is ").
[[noreturn]] void RefuseLine(StrictFault fault, int line, const std::string& message);

// A line's text quoted for a message: between single quotes, a control or
// non-ASCII byte as \r, \t or \xNN, a long text cut short with "...".
std::string Quoted(std::string_view text);


// One line of a text file, without its line end.
struct TextLine {
  int number = 0;     // 1 for the first line
  std::string text;   // at most kLongestLine characters of it
  bool ended = false; // a line end (CR LF, or LF alone) closes it
  bool tooLong = false;
};

// The lines of a file one after another, with a look ahead at the next few.
class LineReader {
public:
  // Far beyond the longest line of numbers, so that a file without line ends
  // cannot fill the memory.
  static constexpr std::size_t kLongestLine = 4096;

  explicit LineReader(ByteSource& source) : source_(source) {}
  // The line `ahead` lines past the next one (0: the next one itself); null
  // past the last line.
  const TextLine* Peek(std::size_t ahead = 0);
  // Takes the next line; false past the last one.
  bool Take(TextLine& line);
  // The number of the last line taken (0 before the first).
  int LastTaken() const { return lastTaken_; }

private:
  int NextByte();
  bool ReadLine(TextLine& line);

  ByteSource& source_;
  std::string bytes_;
  std::size_t at_ = 0;
  bool endOfFile_ = false;
  int linesRead_ = 0;
  int lastTaken_ = 0;
  std::deque<TextLine> ahead_;
};

// The values of a line: split at "," and at blanks inside, each with the
// blanks and tabs around it dropped (so "1,,2" gives three, the middle one
// empty, and "1 2" two).
std::vector<std::string_view> ValuesOf(std::string_view line);

// The numbers of a file read strictly, line by line: each line is started
// with the number of values it must hold, then its values are read one by
// one as the kind asked.
class StrictNumbers {
public:
  explicit StrictNumbers(ByteSource& source) : lines_(source) {}

  // Takes the next line, which must hold `count` numbers: refused when the
  // file ends first ("what" names the value due there), when the line is
  // empty, holds another count of values ("held" names what it should hold
  // when more than one), a value that is not a whole number text, or is the
  // last line and lacks its line end.
  void StartLine(std::size_t count, const char* what, const char* held = "");
  // The next value of the line as the kind asked; an INTEGER must be a
  // whole number. A number too large for its kind is the run-time error
  // "Overflow", as the file reading rule gives it.
  Value Read(ValueKind kind);
  // The line of the values being read.
  int Line() const { return line_.number; }
  // Nothing may follow the last value: a further line is refused.
  void ExpectEnd();

  LineReader& Lines() { return lines_; }

private:
  LineReader lines_;
  TextLine line_;
  std::vector<std::string_view> values_;
  std::size_t next_ = 0;
};

} // namespace vitraro
