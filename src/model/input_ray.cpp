#include "model/input_ray.h"

namespace vitraro {

Ray EnteredRay(const Design& d, Single angle, Single height) {
  return {StoreDouble(Extended(angle) * d.RefractiveIndex(0, 1)), height};
}

void SetInputRay(Design& d, Single angle, Single height) {
  const Ray ray = EnteredRay(d, angle, height);
  d.InputRayAngle = ray.angle;
  d.InputRayHeight = ray.height;
}

} // namespace vitraro
