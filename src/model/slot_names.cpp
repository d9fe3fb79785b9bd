#include "model/slot_names.h"

namespace vitraro {

std::string ParameterName(bool surface, long slot) {
  const long element = (slot + 1) / 2;
  if (surface) return "surface " + std::to_string(slot) + " (element " + std::to_string(element) + ")";
  if (slot % 2 == 1) return "thickness of element " + std::to_string(element);
  // Distance slot 0 (the spacing answer 1 at the options) lies in no
  // light path; the run looks at it all the same.
  if (slot == 0) return "distance slot 0 (unused)";
  return "spacing after element " + std::to_string(slot / 2);
}

std::string MediumName(const Design& d, long medium) {
  const long last = IndexOf(Extended(d.MediumCount) - 1);
  if (medium == 0) return "the input medium";
  if (medium == last) return "the output medium";
  if (medium % 2 == 1) return "the glass of element " + std::to_string((medium + 1) / 2);
  return "the space after element " + std::to_string(medium / 2);
}

} // namespace vitraro
