// The shapes of the lens's surfaces as the exact trace meets them: the
// conics and semi-diameters a prescription or a lens file holds (a design
// file holds neither: every surface a sphere of no given size).
#pragma once

#include "commands/lens_input.h"
#include "optics/real_rays.h"

namespace vitraro {

SurfaceShapes SurfaceShapesOf(const LoadedLens& lens);

} // namespace vitraro
