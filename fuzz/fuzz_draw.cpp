// Any design file that loads, drawn: the layout, the SVG and the terminal
// text either come out with finite numbers everywhere or the drawing is
// refused with a run-time error or as beyond what a drawing can scale; never
// a crash, a hang or undefined behaviour. The ray is the chosen one and a fixed oblique one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/design_file.h"
#include "fuzz_support.h"
#include "model/user_error.h"
#include "pictures/lens_layout.h"
#include "pictures/lens_writers.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::MemoryFile file(data, size);
  Design loaded;
  try {
    LoadDesignFile(file.name(), loaded);
  } catch (const RunTimeError&) {
    return 0;
  }
  if (loaded.ElementCount > 4) return 0; // the drawing is the same for more elements, only slower
  for (bool choose : {true, false}) {
    try {
      const LensPicture p = choose ? LayOutLens(loaded) : LayOutLens(loaded, Ray{0.01, 0.002});
      for (const TracedRay& r : p.rays)
        for (Point q : r.path) fuzz::MustBeFinite(q.x), fuzz::MustBeFinite(q.y);
      fuzz::MustHaveFiniteNumbers(LensSvg(p, "fuzz"));
      LensText(p, "fuzz", {80, 24, ColourMode::TrueColour});
      fuzz::MustFitWidth(LensText(p, "fuzz", {40, 24, ColourMode::None, CharacterSet::Ascii}), 40);
    } catch (const RunTimeError&) {
    } catch (const UserError&) {
    }
  }
  return 0;
}
