// The aperture part of info's listing at one wavelength: the stop, the
// pupils, the f-numbers and numerical apertures, the conjugates, the image
// height, the Lagrange invariant and the paraxial marginal and chief rays,
// as text within 80 columns and as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "commands/listing.h"
#include "optics/paraxial_rays.h"

namespace vitraro {

// The lines of the listing, lengths in the unit; stopGiven says whether
// --stop placed the stop (else it is at the first surface, and the text says
// so).
std::string ApertureText(const ParaxialRays& p, bool stopGiven, const ReportUnit& unit);

// The keys of the listing: f_number, working_f_number, entrance_pupil and
// exit_pupil {distance, diameter, radius}, object_numerical_aperture and
// image_numerical_aperture (n sin(arctan u)) with object_marginal_slope and
// image_marginal_slope (|u|), magnification, object_distance,
// image_distance, image_height, lagrange_invariant, marginal_ray and
// chief_ray [{surface, height, reduced_angle}], stop {surface, offset};
// null for each quantity that does not exist.
void AddApertureJson(nlohmann::json& wavelength, const ParaxialRays& p);

} // namespace vitraro
