// Text-file channels: files opened for reading or writing under a channel
// number, lines ended by CR LF, numbers in write form (WriteRecord) or print
// form (PrintRecord), and numbers read back by the file reading rule.
#pragma once

#include <array>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "files/file_system.h"
#include "model/kinds.h"
#include "text/answer.h"

namespace vitraro {

using Number = std::variant<Single, Double, Integer>;
using Item = std::variant<std::string_view, Single, Double, Integer>;

// The text of one record: the numbers in write form separated by ",", then
// CR LF.
void AppendWrittenRecord(std::string& out, std::initializer_list<Number> numbers);

class Channels {
public:
  static constexpr int kChannels = 4; // channels 1..4

  Channels();
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  void OpenForReading(const std::string& name, int channel);
  // A printer name sends the channel's text to the printer; any other name
  // is a file.
  void OpenForWriting(const std::string& name, int channel, Replacement replacement = Replacement::InPlace);
  // Finishes the file of the channel: everything written reaches it (a file
  // written whole takes the place of the old one now; the printer's lp is
  // waited for, and "Device fault" when it fails).
  void CloseChannel(int channel);
  // Closes every channel after a failure: files written in place keep what was
  // written; a file written whole is abandoned and the old one kept.
  void CloseAll();
  bool IsOpen(int channel) const;

  // One line: the numbers in write form separated by ",", then CR LF.
  void WriteRecord(int channel, std::initializer_list<Number> numbers);
  // Items in print form (texts as they stand), then CR LF if asked.
  void PrintRecord(int channel, std::initializer_list<Item> items, bool lineEnd = true);
  // The next number of the file by the file reading rule.
  Value ReadNumber(int channel, ValueKind kind);
  Single ReadSingle(int channel) { return std::get<Single>(ReadNumber(channel, ValueKind::Single)); }
  Double ReadDouble(int channel) { return std::get<Double>(ReadNumber(channel, ValueKind::Double)); }
  Integer ReadInteger(int channel) { return std::get<Integer>(ReadNumber(channel, ValueKind::Integer)); }
  // The line of the file (1 for the first) on which the number last read
  // began; a line ends at a CR (with the LF after it) or at a lone LF.
  int LineOfLastItem(int channel);

  // How long the printer's lp may take once the text is written; past it lp
  // is stopped and the close is "Device timeout".
  void SetPrinterTimeLimit(std::chrono::milliseconds limit) { printerTimeLimit_ = limit; }

  struct File; // an open channel

private:
  File& Open(int channel);
  File& OpenFor(int channel, bool reading);
  std::array<std::unique_ptr<File>, kChannels + 1> files_;
  std::chrono::milliseconds printerTimeLimit_{std::chrono::seconds(60)};
};

} // namespace vitraro
