// Any design file that loads, drawn: the layout, the SVG and the terminal
// text either come out with finite numbers everywhere or the drawing is
// refused with a run-time error or as beyond what a drawing can scale; never
// a crash, a hang or undefined behaviour. Without options the ray is the
// chosen one and a fixed oblique one.
//
// After the design file, a NUL may give the stop, aperture, field and object
// options as the command line types them: a byte saying which are given,
// then their texts one a line (stop, epd, fno, na, stop diameter, field
// angle, field height, object distance), any length up to the largest
// DOUBLE. What they ask for is drawn as the draw command draws it, or refused
// as a usage error naming an option, a setup the lens cannot have, or a
// run-time error.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "commands/aperture_options.h"
#include "files/design_file.h"
#include "fuzz_support.h"
#include "model/user_error.h"
#include "pictures/lens_layout.h"
#include "pictures/lens_writers.h"

using namespace vitraro;

namespace {

// Every number of the picture finite, in every form it is written in.
void MustDrawFinitely(const LensPicture& p) {
  for (const TracedRay& r : p.rays)
    for (Point q : r.path) fuzz::MustBeFinite(q.x), fuzz::MustBeFinite(q.y);
  for (const ApertureRays& r : p.apertureRays)
    for (const Polyline* line : {&r.upper, &r.lower, &r.chief})
      for (Point q : *line) fuzz::MustBeFinite(q.x), fuzz::MustBeFinite(q.y);
  fuzz::MustHaveFiniteNumbers(LensSvg(p, "fuzz"));
  LensText(p, "fuzz", {80, 24, ColourMode::TrueColour});
  fuzz::MustFitWidth(LensText(p, "fuzz", {40, 24, ColourMode::None, CharacterSet::Ascii}), 40);
}

// The options after the NUL: which are given, then their texts.
ApertureOptionTexts OptionTexts(const std::uint8_t* at, std::size_t size) {
  ApertureOptionTexts t;
  if (size < 1) return t;
  const std::string rest(reinterpret_cast<const char*>(at + 1), std::min<std::size_t>(size - 1, 1024));
  std::optional<std::string>* options[] = {&t.stop,         &t.epd,        &t.fno,         &t.na,
                                           &t.stopDiameter, &t.fieldAngle, &t.fieldHeight, &t.objectDistance};
  std::size_t from = 0;
  for (int k = 0; k < 8; ++k) {
    const std::size_t end = rest.find('\n', from);
    const std::string line = rest.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? rest.size() : end + 1;
    if (at[0] & (1u << k)) *options[k] = line;
  }
  return t;
}

// The drawing of the aperture, as the draw command forms it.
LensPicture ApertureDrawing(const Design& d, const ApertureRequest& request) {
  AnalysisRequest asked;
  asked.aperture = CheckApertureRequest(request, d);
  asked.parts = {.firstOrder = false, .pupils = true};
  const Analysis analysis = Analyse(d, asked);
  std::vector<ParaxialRays> rays;
  for (const WavelengthAnalysis& at : analysis.wavelengths) rays.push_back(*at.paraxial);
  return LayOutAperture(rays, *asked.aperture);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t designSize = nul ? static_cast<std::size_t>(nul - data) : size;
  fuzz::MemoryFile file(data, designSize);
  Design loaded;
  try {
    LoadDesignFile(file.name(), loaded);
  } catch (const RunTimeError&) {
    return 0;
  }
  if (loaded.ElementCount > 4) return 0; // the drawing is the same for more elements, only slower
  if (nul) {
    const ApertureOptionTexts texts = OptionTexts(nul + 1, size - designSize - 1);
    ApertureRequest request;
    try {
      request = ReadApertureOptions(texts);
    } catch (const CLI::ValidationError& error) {
      if (std::string(error.what()).find("--") == std::string::npos) std::abort();
      return 0;
    }
    if (request.Any()) {
      try {
        MustDrawFinitely(ApertureDrawing(loaded, request));
      } catch (const CLI::ValidationError& error) {
        if (std::string(error.what()).find("--") == std::string::npos) std::abort();
      } catch (const RunTimeError&) {
      } catch (const UserError&) {
      }
      return 0;
    }
  }
  for (bool choose : {true, false}) {
    try {
      MustDrawFinitely(choose ? LayOutLens(loaded) : LayOutLens(loaded, Ray{0.01, 0.002}));
    } catch (const RunTimeError&) {
    } catch (const UserError&) {
    }
  }
  return 0;
}
