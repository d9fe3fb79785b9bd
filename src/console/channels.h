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

#include "console/answer.h"
#include "model/kinds.h"

namespace vitraro {

using Number = std::variant<Single, Double, Integer>;
using Item = std::variant<std::string_view, Single, Double, Integer>;

// How a file opened for writing replaces one of the same name.
enum class Replacement {
  // Emptied at the open and written in place: what was written stays, even
  // when the operation fails half way (results files, reports).
  InPlace,
  // Written beside the old file and moved over it only when complete and
  // flushed: a failure leaves the old file as it was (design files).
  WholeFile,
};

// A name that stands for the printer: PRN, LPT1, LPT2 or LPT3, in any case,
// with or without a trailing colon. Writing to it sends the text to the
// system's default printer through the print spooler's lp command.
bool IsPrinterName(const std::string& name);

// The message of the run-time error for an operating-system error number met
// while opening (reading or not) or writing the named file.
std::string FileErrorMessage(int error, const std::string& name, bool reading);

class Channels {
public:
  static constexpr int kChannels = 4; // channels 1..4

  Channels();
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  void OpenForReading(const std::string& name, int channel);
  // A printer name starts lp with the channel's text on its standard input
  // ("Device unavailable" when there is no lp); any other name is a file.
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
  void OpenPrinter(File& file);
  std::array<std::unique_ptr<File>, kChannels + 1> files_;
  std::chrono::milliseconds printerTimeLimit_{std::chrono::seconds(60)};
};

} // namespace vitraro
