#include "files/channels.h"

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

// The write forms of the numbers a file was last given, by kind and bit
// pattern: a results file repeats its wavelength on every parameter line and
// each sample value on many, and the text of a value is always the same.
class WrittenTexts {
public:
  // The write form of the number, from the table or made and kept there.
  std::string_view Of(const Number& n, NumberRoom& room) {
    // The bit pattern of the value, and its kind beside it: a DOUBLE's
    // pattern takes all 64 bits.
    const std::uint64_t key = std::visit(
        [](auto x) -> std::uint64_t {
          using T = decltype(x);
          if constexpr (std::is_same_v<T, Double>)
            return std::bit_cast<std::uint64_t>(x);
          else if constexpr (std::is_same_v<T, Single>)
            return std::bit_cast<std::uint32_t>(x);
          else
            return static_cast<std::uint16_t>(x);
        },
        n);
    const auto kind = static_cast<unsigned char>(n.index());
    // Double patterns differ most in their low bits, the others in their
    // only ones: folded, they spread over the entries.
    Entry& e = entries_[(key ^ key >> 17 ^ key >> 29 ^ kind) % kEntries];
    if (e.size == 0 || e.key != key || e.kind != kind) {
      const std::string_view text = std::visit([&](auto x) { return WriteForm(x, room); }, n);
      e.key = key;
      e.kind = kind;
      e.size = static_cast<unsigned char>(text.size());
      std::memcpy(e.text, text.data(), text.size());
    }
    return std::string_view(e.text, e.size);
  }

private:
  static constexpr std::size_t kEntries = 32;
  struct Entry {
    std::uint64_t key = 0;
    unsigned char kind = 0; // the index of the kind in Number
    unsigned char size = 0; // 0: empty
    char text[30];
  };
  std::array<Entry, kEntries> entries_{};
};

// The line of the numbers in write form, gathered on the stack and appended
// at once (a long one in parts); the texts from the table when one is given.
void AppendNumbers(std::string& out, std::initializer_list<Number> numbers, WrittenTexts* texts) {
  NumberRoom room;
  char line[256];
  char* at = line;
  try {
    for (const Number& n : numbers) {
      if (line + sizeof line - at < static_cast<std::ptrdiff_t>(sizeof room + 3)) {
        out.append(line, at);
        at = line;
      }
      if (&n != numbers.begin()) *at++ = ',';
      const std::string_view text =
          texts ? texts->Of(n, room) : std::visit([&](auto x) { return WriteForm(x, room); }, n);
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    }
  } catch (...) {
    // A number without a text (no finite value): the line so far stays.
    out.append(line, at);
    throw;
  }
  *at++ = '\r';
  *at++ = '\n';
  out.append(line, at);
}

} // namespace

void AppendWrittenRecord(std::string& out, std::initializer_list<Number> numbers) {
  AppendNumbers(out, numbers, nullptr);
}

void AppendPrintedRecord(std::string& out, std::initializer_list<Item> items, bool lineEnd) {
  for (const Item& item : items) {
    std::visit(
        [&](auto x) {
          if constexpr (std::is_same_v<decltype(x), std::string_view>)
            out.append(x);
          else {
            NumberRoom room;
            out.append(PrintForm(x, room));
          }
        },
        item);
  }
  if (lineEnd) out.append("\r\n");
}

struct Channels::File {
  // Reading: the file and the reading rule over it.
  std::optional<InputFile> input;
  std::optional<ItemReader> reader;
  // Writing: the file and the text not yet written to it.
  std::optional<OutputFile> output;
  std::string out;
  WrittenTexts written;

  bool reading() const { return input.has_value(); }

  void Flush() {
    // The text goes whether or not the write succeeds; the room it took is
    // kept for the text to come.
    try {
      output->Write(out);
    } catch (...) {
      out.clear();
      throw;
    }
    out.clear();
  }
  void Appended() {
    if (out.size() >= kBufferedBytes) Flush();
  }
};

Channels::Channels() = default;
Channels::~Channels() { CloseAll(); }

Channels::File& Channels::Open(int channel) {
  if (channel < 1 || channel > kChannels || !files_[channel]) throw RunTimeError("Bad file number");
  return *files_[channel];
}

Channels::File& Channels::OpenFor(int channel, bool reading) {
  File& file = Open(channel);
  if (file.reading() != reading) throw RunTimeError("Bad file mode");
  return file;
}

bool Channels::IsOpen(int channel) const {
  return channel >= 1 && channel <= kChannels && files_[channel] != nullptr;
}

void Channels::OpenForReading(const std::string& name, int channel) {
  if (channel < 1 || channel > kChannels) throw RunTimeError("Bad file number");
  if (files_[channel]) throw RunTimeError("File already open");
  if (name.empty()) throw RunTimeError("Bad file name");
  auto file = std::make_unique<File>();
  file->input.emplace(name);
  file->reader.emplace(*file->input);
  files_[channel] = std::move(file);
}

void Channels::OpenForWriting(const std::string& name, int channel, Replacement replacement) {
  if (channel < 1 || channel > kChannels) throw RunTimeError("Bad file number");
  if (files_[channel]) throw RunTimeError("File already open");
  if (name.empty()) throw RunTimeError("Bad file name");
  auto file = std::make_unique<File>();
  file->output.emplace(name, replacement, printerTimeLimit_);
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
  AppendNumbers(file.out, numbers, &file.written);
  file.Appended();
}

void Channels::PrintRecord(int channel, std::initializer_list<Item> items, bool lineEnd) {
  File& file = OpenFor(channel, false);
  AppendPrintedRecord(file.out, items, lineEnd);
  file.Appended();
}

Value Channels::ReadNumber(int channel, ValueKind kind) { return OpenFor(channel, true).reader->ReadNumber(kind); }

int Channels::LineOfLastItem(int channel) {
  const File& file = Open(channel);
  return file.reader ? file.reader->LineOfLastItem() : 0;
}

} // namespace vitraro
