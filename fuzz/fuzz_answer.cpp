// The input rule on any answer line, for every combination of kinds asked.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "text/answer.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::vector<ValueKind> kAsked[] = {
      {ValueKind::Single},
      {ValueKind::Double},
      {ValueKind::Integer},
      {ValueKind::Text},
      {ValueKind::Double, ValueKind::Double},
      {ValueKind::Single, ValueKind::Text},
  };
  const auto& kinds = kAsked[data[0] % std::size(kAsked)];
  // An answer line holds at most 255 characters.
  const std::string_view line(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 255));
  const ParsedAnswer answer = ParseAnswer(line, kinds);
  if (answer.accepted) {
    if (answer.values.size() != kinds.size()) std::abort();
    if (!answer.message.empty()) std::abort();
    for (const Value& v : answer.values) {
      if (auto* x = std::get_if<Single>(&v)) fuzz::MustBeFinite(*x);
      if (auto* x = std::get_if<Double>(&v)) fuzz::MustBeFinite(*x);
    }
  } else if (answer.message != "" && answer.message != "Overflow" && answer.message != "Type mismatch") {
    std::abort();
  }
  return 0;
}
