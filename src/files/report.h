// The lines of the design report: a readable text of the design in print
// form, for a file or the printer.
#pragma once

#include <string>

#include "files/channels.h"
#include "model/design.h"

namespace vitraro {

// Writes the report of the design, under the title, to the channel (open for
// writing). Reads the design and changes nothing.
void WriteReport(Channels& f, int channel, const std::string& title, const Design& d);

} // namespace vitraro
