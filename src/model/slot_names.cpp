#include "model/slot_names.h"

namespace vitraro {

std::string ParameterName(const ParameterSlot& p) {
  const long slot = p.slot;
  if (p.surface) return "surface " + std::to_string(slot) + " (element " + std::to_string(ElementOfSurface(slot)) + ")";
  const long element = ElementOfDistance(slot);
  if (IsThickness(slot)) return "thickness of element " + std::to_string(element);
  // Distance slot 0 (the spacing answer 1 at the options) lies in no
  // light path; the run looks at it all the same.
  if (slot == 0) return "distance slot 0 (unused)";
  return "spacing after element " + std::to_string(element);
}

std::string MediumName(const Design& d, long medium) {
  const long last = SubscriptOf(Extended(d.MediumCount) - 1);
  if (medium == 0) return "the input medium";
  if (medium == last) return "the output medium";
  if (IsGlassMedium(medium)) return "the glass of element " + std::to_string(ElementOfMedium(medium));
  return "the space after element " + std::to_string(ElementOfMedium(medium));
}

} // namespace vitraro
