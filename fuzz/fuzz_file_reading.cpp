// The file reading rule on any file: every item reads as a number, the end
// of the file is "Input past end of file", and nothing else goes wrong.
#include <cstdint>
#include <cstdlib>

#include "console/channels.h"
#include "console/run_time_error.h"
#include "fuzz_support.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const ValueKind kinds[] = {ValueKind::Single, ValueKind::Double, ValueKind::Integer};
  const ValueKind kind = kinds[data[0] % 3];
  fuzz::MemoryFile file(data + 1, size - 1);
  Channels files;
  files.OpenForReading(file.name(), 1);
  // Every item takes at least one character, so this ends.
  for (std::size_t read = 0;; ++read) {
    if (read > size) std::abort();
    try {
      const Value v = files.ReadNumber(1, kind);
      if (auto* x = std::get_if<Single>(&v)) fuzz::MustBeFinite(*x);
      if (auto* x = std::get_if<Double>(&v)) fuzz::MustBeFinite(*x);
    } catch (const RunTimeError& e) {
      if (e.Message() == "Input past end of file") break;
      if (e.Message() != "Overflow") std::abort();
    }
  }
  files.CloseChannel(1);
  return 0;
}
