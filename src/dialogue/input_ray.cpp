#include "dialogue/input_ray.h"

#include "model/input_ray.h"

namespace vitraro {

void SetInputRay(Session& s) {
  Design& d = s.design;
  Console& c = s.console;
  c.ClearScreen();
  c.MoveCursor(10, 1);
  const Single angle = c.AskSingle("Angle ray to subtend with optical axis (radians): ");
  const Single height = c.AskSingle("Height above axis (meters): ");
  SetInputRay(d, angle, height);
}

} // namespace vitraro
