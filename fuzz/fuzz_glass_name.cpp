// A glass name of the command line: a glass of the dialogue's, the shipped
// catalogue or a model glass of ND/VD, or a refusal that names it with the
// nearest names, or names the nd or vd of ND/VD out of a glass's range;
// never anything else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "glasses/glass.h"

using namespace vitraro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  // A command-line argument holds no NUL.
  if (size > 256 || name.find('\0') != std::string::npos) return 0;
  try {
    const Glass g = FindGlass(name);
    if (g.name.empty() && !g.approximate) std::abort();
    if (g.approximate && !(g.nd > 1 && g.nd < 3 && g.vd > 5 && g.vd < 150)) std::abort();
  } catch (const UserError& unknown) {
    if (unknown.Kind() != UserErrorKind::Glass) std::abort();
    const std::string message = unknown.what();
    if (message.rfind("unknown glass \"" + name + "\"; the nearest are ", 0) != 0 &&
        message.rfind("the model glass \"" + name + "\" has ", 0) != 0)
      std::abort();
  }
  return 0;
}
