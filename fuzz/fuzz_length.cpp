// A length typed on the command line (--target, a range's ends, the height of
// --ray): any text is a finite length or refused with a reason, never more; a
// bare number is what the input rule reads of it when it is a number whole,
// and a unit gives the value the input rule gives the same number with its
// decimal point moved.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "fuzz_support.h"
#include "text/answer.h"
#include "text/length_text.h"
#include "text/number_shape.h"

using namespace vitraro;

namespace {

template <typename T>
void Check(const std::optional<T>& length, const std::string& why) {
  if (length)
    fuzz::MustBeFinite(*length);
  else if (why.empty())
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why_double, why_single;
  const std::optional<Double> d = ReadDoubleLength(text, why_double);
  const std::optional<Single> s = ReadSingleLength(text, why_single);
  Check(d, why_double);
  Check(s, why_single);

  // A whole number (blanks around it aside) that the input rule reads as
  // one DOUBLE is the same length in metres; a text without a unit that is
  // no whole number ("1 2", "1e") is no length, though the input rule reads
  // a number from it.
  const ValueKind kinds[] = {ValueKind::Double};
  const ParsedAnswer bare = ParseAnswer(text, kinds);
  const std::size_t extent = NumberExtent(text);
  const std::size_t first = text.find_first_not_of(" \t");
  const std::string number =
      first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const bool whole = ShapeOf(number) == NumberShape::Complete;
  if (bare.accepted && extent > 0 && extent == text.size() && whole && d != std::get<Double>(bare.values[0]))
    std::abort();
  if (d && extent == text.size() && !whole) std::abort();

  // Millimetres are metres with the point three places on.
  if (d && extent == text.size() && text.find_first_of("&%!#eEdD") == std::string::npos) {
    std::string again;
    const std::optional<Double> mm = ReadDoubleLength(number + "mm", again);
    const std::optional<Double> scaled = ReadDoubleLength(number + "E-3", again);
    if (mm != scaled) std::abort();
  }
  return 0;
}
