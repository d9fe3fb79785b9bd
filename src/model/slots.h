// The slot numbering of a design of N lens elements (element e = 1..N), and
// its inverse: which element a slot belongs to and what it is there.
//
//   surface slot     2e-1 front, 2e back surface of element e
//   distance slot    2e-1 thickness of e, 2e spacing after e; slot 0, ahead
//                    of element 1, is no distance of the design
//   medium slot      0 input, 2e-1 glass of e, 2e space after e, 2N output
//   matrix position  2s-1 refraction at surface s, 2d translation across d
//
// Surface s lies between media s-1 and s; distance d runs from surface d to
// surface d+1, in medium d.
//
// Each slot comes in two forms. The whole-number form is for code that counts
// with whole-number counters. The extended form is for the dialogue, whose
// element numbers are SINGLEs as typed (they need not be whole): the slot is
// formed in extended precision, as all the dialogue's arithmetic is, and the
// caller stores it in its own kind, so that an absurd number is "Overflow"
// where it is stored:
//
//   const Single slot = StoreSingle(ThicknessOf(element));
#pragma once

#include <concepts>

#include "model/kinds.h"

namespace vitraro {

// Surface slots.
template <std::integral I>
constexpr long FrontSurface(I element) {
  return 2 * static_cast<long>(element) - 1;
}
template <std::integral I>
constexpr long BackSurface(I element) {
  return 2 * static_cast<long>(element);
}
// Side 1 is the front surface, side 2 the back.
template <std::integral I, std::integral J>
constexpr long SurfaceOf(I element, J side) {
  return 2 * static_cast<long>(element) - 2 + side;
}
template <std::integral I>
constexpr long ElementOfSurface(I surface) {
  return (static_cast<long>(surface) + 1) / 2;
}
template <std::integral I>
constexpr bool IsFrontSurface(I surface) {
  return surface % 2 == 1;
}

constexpr Extended FrontSurface(Extended element) { return 2 * element - 1; }
constexpr Extended BackSurface(Extended element) { return 2 * element; }
constexpr Extended SurfaceOf(Extended element, Extended side) { return element * 2 - 2 + side; }

// Distance slots. The spacing before element e is the one after element
// e-1: distance slot 0 for the first element.
template <std::integral I>
constexpr long ThicknessOf(I element) {
  return 2 * static_cast<long>(element) - 1;
}
template <std::integral I>
constexpr long SpacingAfter(I element) {
  return 2 * static_cast<long>(element);
}
template <std::integral I>
constexpr long SpacingBefore(I element) {
  return 2 * static_cast<long>(element) - 2;
}
// The element of a thickness, or the element a spacing follows (0 for
// distance slot 0).
template <std::integral I>
constexpr long ElementOfDistance(I distance) {
  return (static_cast<long>(distance) + 1) / 2;
}
template <std::integral I>
constexpr bool IsThickness(I distance) {
  return distance % 2 == 1;
}
template <std::integral I>
constexpr bool IsSpacing(I distance) {
  return distance % 2 == 0;
}

constexpr Extended ThicknessOf(Extended element) { return element * 2 - 1; }
constexpr Extended SpacingBefore(Extended element) { return element * 2 - 2; }
// The element of thickness slot x, and the element that follows spacing slot
// x (its greater element number).
inline Extended ElementOfThickness(Extended x) { return Divide(x + 1, 2); }
inline Extended ElementAfterSpacing(Extended x) { return Divide(x + 2, 2); }

// Medium slots. The space before element e is the one after element e-1:
// the input medium for the first element.
template <std::integral I>
constexpr long GlassMedium(I element) {
  return 2 * static_cast<long>(element) - 1;
}
template <std::integral I>
constexpr long SpaceMediumAfter(I element) {
  return 2 * static_cast<long>(element);
}
template <std::integral I>
constexpr long SpaceMediumBefore(I element) {
  return 2 * static_cast<long>(element) - 2;
}
template <std::integral I>
constexpr long OutputMedium(I elements) {
  return 2 * static_cast<long>(elements);
}
// The element of a glass, or the element a space follows (0 for the input
// medium).
template <std::integral I>
constexpr long ElementOfMedium(I medium) {
  return (static_cast<long>(medium) + 1) / 2;
}
template <std::integral I>
constexpr bool IsGlassMedium(I medium) {
  return medium % 2 == 1;
}

constexpr Extended GlassMedium(Extended element) { return 2 * element - 1; }
constexpr Extended SpaceMediumBefore(Extended element) { return element * 2 - 2; }
// The element that follows space medium m (the input medium for m = 0).
inline Extended ElementAfterSpaceMedium(Extended m) { return Divide(m + 2, 2); }

// One value of the design that a run varies or a solve adjusts: a surface
// slot or a distance slot. Its name in the user's words is ParameterName
// (model/slot_names.h).
struct ParameterSlot {
  bool surface = false; // a surface slot, else a distance slot
  long slot = 0;
  bool operator==(const ParameterSlot&) const = default;
};

// Matrix positions.
template <std::integral I>
constexpr long RefractionAt(I surface) {
  return 2 * static_cast<long>(surface) - 1;
}
template <std::integral I>
constexpr long TranslationAcross(I distance) {
  return 2 * static_cast<long>(distance);
}
// The surface of a refraction, the distance of a translation.
template <std::integral I>
constexpr long SurfaceOfPosition(I position) {
  return (static_cast<long>(position) + 1) / 2;
}
template <std::integral I>
constexpr long DistanceOfPosition(I position) {
  return static_cast<long>(position) / 2;
}
template <std::integral I>
constexpr bool IsRefraction(I position) {
  return position % 2 == 1;
}

} // namespace vitraro
