#include "files/reading_rule.h"

#include <algorithm>
#include <cstring>

#include "model/run_time_error.h"

namespace vitraro {

namespace {
// Characters of one file item kept for its value: far beyond any number's
// digits, so that a file without separators cannot fill the memory.
constexpr std::size_t kLongestItem = 4096;
constexpr std::size_t kChunk = 1 << 16;
} // namespace

std::optional<std::string> ReadWhole(ByteSource& source, std::size_t longest) {
  std::string bytes;
  char buffer[kChunk];
  while (const std::size_t n = source.Read(buffer, sizeof buffer)) {
    bytes.append(buffer, n);
    if (bytes.size() > longest) return std::nullopt;
  }
  return bytes;
}

std::size_t TextSource::Read(char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, text_.size() - at_);
  std::memcpy(buffer, text_.data() + at_, n);
  at_ += n;
  return n;
}

// The next character of the file, without taking it; -1 at the end.
int ItemReader::Peek() {
  if (at_ == in_.size() && !endOfFile_) {
    in_.erase(0, at_);
    at_ = 0;
    char buffer[kChunk];
    const std::size_t n = source_.Read(buffer, sizeof buffer);
    if (n == 0) endOfFile_ = true;
    in_.append(buffer, n);
  }
  return at_ < in_.size() ? static_cast<unsigned char>(in_[at_]) : -1;
}

// Like Peek, but a line feed that does not follow a carriage return is
// dropped: it separates nothing.
int ItemReader::PeekDroppingLoneLineFeeds() {
  int c;
  while ((c = Peek()) == '\n') {
    Take();
    ++line_;
  }
  return c;
}

// Takes a carriage return and the line feed right after it.
void ItemReader::TakeLineEnd() {
  Take();
  if (Peek() == '\n') Take();
  ++line_;
}

Value ItemReader::ReadNumber(ValueKind kind) {
  int c;
  while ((c = PeekDroppingLoneLineFeeds()) == ' ') Take();
  if (c < 0) throw RunTimeError(ErrorKind::InputPastEndOfFile);
  itemLine_ = line_;
  std::string item;
  while ((c = PeekDroppingLoneLineFeeds()) >= 0 && c != ',' && c != ' ' && c != '\r') {
    if (item.size() < kLongestItem) item.push_back(static_cast<char>(c));
    Take();
  }
  while ((c = PeekDroppingLoneLineFeeds()) == ' ') Take();
  if (c == ',')
    Take();
  else if (c == '\r')
    TakeLineEnd();
  return LeadingNumber(item, kind);
}

} // namespace vitraro
