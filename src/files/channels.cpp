#include "files/channels.h"

#include <cstring>
#include <optional>

#include "files/reading_rule.h"
#include "model/run_time_error.h"
#include "text/number_text.h"

namespace vitraro {

namespace {
// Written text is held until this much has gathered, then written at once.
constexpr std::size_t kBufferedBytes = 1 << 16;
} // namespace

void AppendWrittenRecord(std::string& out, std::initializer_list<Number> numbers) {
  // The line is gathered on the stack and appended at once (a long one in
  // parts).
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
      const std::string_view text = std::visit([&](auto x) { return WriteForm(x, room); }, n);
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

  bool reading() const { return input.has_value(); }

  void Flush() {
    // The text goes whether or not the write succeeds.
    std::string text;
    text.swap(out);
    output->Write(text);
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
  AppendWrittenRecord(file.out, numbers);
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
