// The file reading rule: the items of a text file read one after another as
// numbers. Items are separated by "," or a line end (CR LF, or CR alone);
// blanks around an item are dropped; a line feed that follows no carriage
// return separates nothing. Each item is read by the number syntax of the
// input rule, text that is no number giving 0.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "text/answer.h"

namespace vitraro {

// Where the bytes of a file come from.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end. A failure is a run-time error.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// All the bytes of a source, read to its end; nothing once they are more
// than `longest` (a device that never ends, a file far larger than any of its
// kind), so that such a source cannot fill the memory. The source's run-time
// errors, and std::bad_alloc, pass through.
std::optional<std::string> ReadWhole(ByteSource& source, std::size_t longest = std::numeric_limits<std::size_t>::max());

// The bytes of a text held in memory.
class TextSource : public ByteSource {
public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t size) override;

private:
  std::string_view text_;
  std::size_t at_ = 0;
};

class ItemReader {
public:
  explicit ItemReader(ByteSource& source) : source_(source) {}

  // The next item as a number of the kind asked; past the last item it is
  // the run-time error "Input past end of file", a number too large for its
  // kind "Overflow".
  Value ReadNumber(ValueKind kind);
  // The line (1 for the first) on which the item last read began; a line
  // ends at a CR (with the LF after it) or at a lone LF.
  int LineOfLastItem() const { return itemLine_; }

private:
  int Peek();
  void Take() { ++at_; }
  int PeekDroppingLoneLineFeeds();
  void TakeLineEnd();

  ByteSource& source_;
  std::string in_;
  std::size_t at_ = 0;
  bool endOfFile_ = false;
  int line_ = 1;     // the line of the read position
  int itemLine_ = 0; // the line on which the last item began
};

} // namespace vitraro
