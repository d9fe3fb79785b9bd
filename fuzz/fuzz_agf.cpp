// A glass catalogue of the makers' .agf format, as --catalog reads it: its
// glasses, or a refusal naming where it went wrong; never anything else. Each
// glass read gives an index (or NaN) at the d line without fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "glasses/agf_catalogue.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const AgfCatalogue catalogue = ReadAgfCatalogue(bytes, "FUZZ");
    for (const Glass& g : catalogue.glasses) {
      if (g.name.empty() || g.maker != "FUZZ" || !(g.shortest <= g.longest)) std::abort();
      volatile Double n = IndexAt(g, kLineD);
      (void)n;
    }
  } catch (const UserError& refusal) {
    const std::string message = refusal.what();
    if (refusal.Kind() != UserErrorKind::Catalogue || message.empty()) std::abort();
  }
  return 0;
}
