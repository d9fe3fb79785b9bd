// Geometry entry: the curvature of a surface, the thickness of an element,
// the spacing between two elements; and the range fill of a varied item.
#pragma once

#include <string_view>

#include "dialogue/session.h"

namespace vitraro {

void SetCurvature(Session& s);
void SetElementThickness(Session& s);
void SetElementSpacing(Session& s);

// Asks an item number (an element, a surface) until it lies within
// 1..upper. A refused answer brings the prompt back at the start of the next
// row, without a message; the answer need not be whole.
Single AskItemNumber(Console& c, std::string_view prompt, Single upper);

enum class SampleTables { Curvature, Distance };

// For a slot whose sample count n is above 1 and whose samples 0 and n-1 were
// just stored: the single-precision step (high - low) / (n - 1), and samples
// 1..n-2 as the running sum of the step; sample n-1 stays as typed.
void FillRange(Design& d, SampleTables tables, Single slot);

} // namespace vitraro
