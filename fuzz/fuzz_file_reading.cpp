// The file reading rule on any bytes, read from memory: every item reads as
// a number, the end of the bytes is "Input past end of file", and nothing
// else goes wrong.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/reading_rule.h"
#include "fuzz_support.h"
#include "model/run_time_error.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const ValueKind kinds[] = {ValueKind::Single, ValueKind::Double, ValueKind::Integer};
  const ValueKind kind = kinds[data[0] % 3];
  TextSource bytes(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  ItemReader reader(bytes);
  int lastLine = 0;
  // Every item takes at least one character, so this ends.
  for (std::size_t read = 0;; ++read) {
    if (read > size) std::abort();
    try {
      const Value v = reader.ReadNumber(kind);
      if (auto* x = std::get_if<Single>(&v)) fuzz::MustBeFinite(*x);
      if (auto* x = std::get_if<Double>(&v)) fuzz::MustBeFinite(*x);
    } catch (const RunTimeError& e) {
      if (e.Kind() == ErrorKind::InputPastEndOfFile) break;
      if (e.Kind() != ErrorKind::Overflow) std::abort();
    }
    // Lines only go forward.
    if (reader.LineOfLastItem() < lastLine || reader.LineOfLastItem() < 1) std::abort();
    lastLine = reader.LineOfLastItem();
  }
  return 0;
}
