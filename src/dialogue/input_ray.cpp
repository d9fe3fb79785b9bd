#include "dialogue/input_ray.h"

namespace vitraro {

void SetInputRay(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 1);
  const Single angle = c.AskSingle("Angle ray to subtend with optical axis (radians): ");
  const Single height = c.AskSingle("Height above axis (meters): ");
  d.InputRayAngle = StoreDouble(Extended(angle) * d.RefractiveIndex(0, 1));
  d.InputRayHeight = height;
}

} // namespace vitraro
