// The operating system's side of the files: opening a plain file for
// reading, creating or replacing a file for writing (in place, or whole
// beside the old one), the printer reached through its device names, and the
// run-time error each error of the operating system stands for.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "files/reading_rule.h"
#include "model/run_time_error.h"
#include "model/source_place.h"

namespace vitraro {

// A name that stands for the printer: PRN, LPT1, LPT2 or LPT3, in any case,
// with or without a trailing colon. Writing to it sends the text to the
// system's default printer through the print spooler's lp command.
bool IsPrinterName(const std::string& name);

// The run-time error's kind for an operating-system error number met while
// opening (reading or not) or writing the named file.
ErrorKind FileErrorKind(int error, const std::string& name, bool reading);

[[noreturn]] void RaiseFileError(int error, const std::string& name, bool reading,
                                 SourcePlace where = SourcePlace::current());

// Why a file could not be opened, in words for a person, as the file system
// stands now: "it is a folder, not a file", "there is no folder out",
// "no permission to write it", "the file system is read-only"; empty when
// nothing shows (a file that is simply not there).
std::string WhyNotOpened(const std::string& name);

// Text written straight to the terminal (a file named /dev/tty, say) passes
// under the screen's display: the terminal repaints every cell next time.
void NoteTerminalWritten();
bool TakeTerminalWritten();

// How a file opened for writing replaces one of the same name.
enum class Replacement {
  // Emptied at the open and written in place: what was written stays, even
  // when the operation fails half way (results files, reports).
  InPlace,
  // Written beside the old file and moved over it only when complete and
  // flushed: a failure leaves the old file as it was (design files).
  WholeFile,
};

// A plain file open for reading. A device or a pipe, which may never end, is
// refused; so is a name that is not there ("File not found").
class InputFile : public ByteSource {
public:
  explicit InputFile(const std::string& name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  std::size_t Read(char* buffer, std::size_t size) override;

private:
  std::string name_;
  int fd_ = -1;
};

// All the bytes of the plain file `name`, opened as InputFile opens it; its
// run-time errors pass through.
std::string ReadWholeFile(const std::string& name);

// A file, a device or the printer open for writing.
class OutputFile {
public:
  // A printer name starts lp with the text on its standard input ("Device
  // unavailable" when there is no lp), which may take the time limit to
  // finish once the text is written.
  OutputFile(const std::string& name, Replacement replacement, std::chrono::milliseconds printerTimeLimit);
  // Not finished: a file written whole is abandoned and the old one stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all the bytes, or raises the error of the file ("Device fault"
  // for the printer).
  void Write(std::string_view bytes);
  // Everything written reaches its place: a file written whole takes the
  // place of the old one now; the printer's lp is waited for ("Device fault"
  // when it fails, "Device timeout" past its time).
  void Finish();
  // Written whole under a temporary name.
  bool WrittenWhole() const { return !temporary_.empty(); }

private:
  void OpenPrinter();
  std::optional<ErrorKind> WaitForPrinter();

  std::string name_;
  int fd_ = -1;
  // Writing to the printer: the lp process reading the other end of fd.
  pid_t printer_ = -1;
  std::chrono::milliseconds printerTimeLimit_{0};
  // Writing a whole file: the file being written, the one it replaces, and
  // its place among the unfinished files.
  std::string temporary_;
  std::string target_;
  int unfinished_ = -1;
  // Written to the terminal the screen is shown on.
  bool terminal_ = false;
};

} // namespace vitraro
