#include "files/channels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "files/reading_rule.h"
#include "model/run_time_error.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// Written text is held until this much has gathered, then written at once.
constexpr std::size_t kBufferedBytes = 1 << 16;

// The longest write form of a number (24 characters) fits this room, and a
// text of it is copied as the whole room: a fixed copy of 32 bytes costs less
// than a copy of the text's own length. The room is kept free behind the
// written text for it.
constexpr std::size_t kTextRoom = 32;
static_assert(sizeof(NumberRoom) >= kTextRoom + 1);

// The write forms of the DOUBLEs a file was last given, by bit pattern: a
// results file repeats its wavelength on every parameter line and each sample
// value on many, and the text of a value is always the same. (Its SINGLEs,
// the focal distances, seldom repeat; they and INTEGERs are made afresh.)
// Two texts for each fold of the pattern, the one used last kept when a new
// one comes.
class WrittenTexts {
public:
  // The write form of the value, from the table or made (and kept there).
  std::string_view Of(Double x, NumberRoom& room) {
    const std::uint64_t key = std::bit_cast<std::uint64_t>(x);
    // Patterns differ most in their low bits: folded, they spread over the
    // sets.
    Set& set = sets_[(key ^ key >> 17 ^ key >> 29) % kSets];
    for (int way = 0; way < 2; ++way) {
      Entry& e = set.entry[way];
      if (e.size != 0 && e.key == key) {
        set.older = static_cast<unsigned char>(1 - way);
        return std::string_view(e.text, e.size);
      }
    }
    Entry& e = set.entry[set.older];
    set.older = static_cast<unsigned char>(1 - set.older);
    const std::string_view text = WriteForm(x, room);
    e.key = key;
    e.size = static_cast<unsigned char>(text.size());
    std::memcpy(e.text, text.data(), text.size());
    return std::string_view(e.text, e.size);
  }

private:
  static constexpr std::size_t kSets = 128;
  struct Entry {
    std::uint64_t key = 0;
    unsigned char size = 0; // 0: empty
    char text[kTextRoom];
  };
  struct Set {
    Entry entry[2];
    unsigned char older = 0; // the way to take for a new text
  };
  std::array<Set, kSets> sets_{};
};

// The write form of the number, its text and, behind it, room to copy
// kTextRoom bytes from; a DOUBLE's from the table when one is given.
std::string_view TextOf(const Number& n, NumberRoom& room, WrittenTexts* texts) {
  if (const Double* x = std::get_if<Double>(&n); x && texts) return texts->Of(*x, room);
  return std::visit([&](auto x) { return WriteForm(x, room); }, n);
}

// Written text gathered in a fixed room before it goes on: `free` is the
// room left for text, with kTextRoom more behind it.
struct TextRoom {
  char* at;
  std::size_t free;
};

// The line of the numbers in write form into the room; `make_room` is asked
// for more whenever less is left than one number takes, and sets the room to
// go on in (before anything that may fail). When a number has no text (no
// finite value), the line so far stays in the room and the error goes on.
template <typename MakeRoom>
void WriteNumbers(TextRoom& room, std::initializer_list<Number> numbers, WrittenTexts* texts, MakeRoom make_room) {
  NumberRoom scratch;
  for (const Number& n : numbers) {
    if (room.free < kTextRoom + 1) make_room(room);
    if (&n != numbers.begin()) {
      *room.at++ = ',';
      --room.free;
    }
    const std::string_view text = TextOf(n, scratch, texts);
    std::memcpy(room.at, text.data(), kTextRoom);
    room.at += text.size();
    room.free -= text.size();
  }
  if (room.free < 2) make_room(room);
  room.at[0] = '\r';
  room.at[1] = '\n';
  room.at += 2;
  room.free -= 2;
}

} // namespace

void AppendWrittenRecord(std::string& out, std::initializer_list<Number> numbers) {
  // Gathered on the stack, and appended a part at a time.
  char line[256];
  TextRoom room{line, sizeof line - kTextRoom};
  auto append = [&out, &line](TextRoom& r) {
    const char* end = r.at;
    r = TextRoom{line, sizeof line - kTextRoom};
    out.append(line, static_cast<std::size_t>(end - line));
  };
  try {
    WriteNumbers(room, numbers, nullptr, append);
  } catch (...) {
    append(room);
    throw;
  }
  append(room);
}

struct Channels::File {
  // Reading: the file and the reading rule over it.
  std::optional<InputFile> input;
  std::optional<ItemReader> reader;
  // Writing: the file and the text not yet written to it, `used` bytes of
  // a buffer of kBufferedBytes and room behind them.
  std::optional<OutputFile> output;
  std::unique_ptr<char[]> buffer;
  std::size_t used = 0;
  WrittenTexts written;

  bool reading() const { return input.has_value(); }

  void Flush() {
    // The text goes whether or not the write succeeds.
    const std::size_t size = used;
    used = 0;
    if (size > 0) output->Write(std::string_view(buffer.get(), size));
  }
  void Append(std::string_view text) {
    while (!text.empty()) {
      if (used == kBufferedBytes) Flush();
      const std::size_t part = std::min(text.size(), kBufferedBytes - used);
      std::memcpy(buffer.get() + used, text.data(), part);
      used += part;
      text.remove_prefix(part);
    }
  }
  TextRoom Room() { return TextRoom{buffer.get() + used, kBufferedBytes - used}; }
  void Used(const TextRoom& room) { used = static_cast<std::size_t>(room.at - buffer.get()); }
};

Channels::Channels() = default;
Channels::~Channels() { CloseAll(); }

Channels::File& Channels::Open(int channel) {
  if (channel < 1 || channel > kChannels || !files_[channel]) throw RunTimeError(ErrorKind::BadFileNumber);
  return *files_[channel];
}

Channels::File& Channels::OpenFor(int channel, bool reading) {
  File& file = Open(channel);
  if (file.reading() != reading) throw RunTimeError(ErrorKind::BadFileMode);
  return file;
}

bool Channels::IsOpen(int channel) const { return channel >= 1 && channel <= kChannels && files_[channel] != nullptr; }

void Channels::OpenForReading(const std::string& name, int channel) {
  if (channel < 1 || channel > kChannels) throw RunTimeError(ErrorKind::BadFileNumber);
  if (files_[channel]) throw RunTimeError(ErrorKind::FileAlreadyOpen);
  if (name.empty()) throw RunTimeError(ErrorKind::BadFileName);
  auto file = std::make_unique<File>();
  file->input.emplace(name);
  file->reader.emplace(*file->input);
  files_[channel] = std::move(file);
}

void Channels::OpenForWriting(const std::string& name, int channel, Replacement replacement) {
  if (channel < 1 || channel > kChannels) throw RunTimeError(ErrorKind::BadFileNumber);
  if (files_[channel]) throw RunTimeError(ErrorKind::FileAlreadyOpen);
  if (name.empty()) throw RunTimeError(ErrorKind::BadFileName);
  auto file = std::make_unique<File>();
  file->output.emplace(name, replacement, printerTimeLimit_);
  file->buffer = std::make_unique_for_overwrite<char[]>(kBufferedBytes + kTextRoom);
  files_[channel] = std::move(file);
}

void Channels::CloseChannel(int channel) {
  File& file = Open(channel);
  // Whatever fails here, the channel is closed: the file object goes with it.
  std::unique_ptr<File> owned = std::move(files_[channel]);
  if (!file.reading()) {
    file.Flush();
    file.output->Finish();
  }
}

void Channels::CloseAll() {
  for (auto& file : files_) {
    if (!file) continue;
    if (!file->reading() && !file->output->WrittenWhole()) {
      try {
        file->Flush();
      } catch (const RunTimeError&) {
        // The failure being reported already stands for this file.
      }
    }
    file.reset(); // a file written whole is abandoned: the old one stays
  }
}

void Channels::WriteRecord(int channel, std::initializer_list<Number> numbers) {
  File& file = OpenFor(channel, false);
  TextRoom room = file.Room();
  auto flush = [&file](TextRoom& r) {
    file.Used(r);
    r = TextRoom{file.buffer.get(), kBufferedBytes};
    file.Flush();
  };
  try {
    WriteNumbers(room, numbers, &file.written, flush);
  } catch (...) {
    file.Used(room);
    throw;
  }
  file.Used(room);
  // The file takes whole lines, unless one is longer than this.
  if (file.used > kBufferedBytes - 256) file.Flush();
}

void Channels::PrintRecord(int channel, std::initializer_list<Item> items, bool lineEnd) {
  File& file = OpenFor(channel, false);
  for (const Item& item : items) {
    std::visit(
        [&](auto x) {
          if constexpr (std::is_same_v<decltype(x), std::string_view>)
            file.Append(x);
          else {
            NumberRoom room;
            file.Append(PrintForm(x, room));
          }
        },
        item);
  }
  if (lineEnd) file.Append("\r\n");
}

Value Channels::ReadNumber(int channel, ValueKind kind) { return OpenFor(channel, true).reader->ReadNumber(kind); }

int Channels::LineOfLastItem(int channel) {
  const File& file = Open(channel);
  return file.reader ? file.reader->LineOfLastItem() : 0;
}

} // namespace vitraro
