#include "model/input_ray.h"

namespace vitraro {

void SetInputRay(Design& d, Single angle, Single height) {
  d.InputRayAngle = StoreDouble(Extended(angle) * d.RefractiveIndex(0, 1));
  d.InputRayHeight = height;
}

} // namespace vitraro
