// The design file: the counts, the samples of every surface and distance,
// the indices of every medium at every wavelength, and the wavelengths, as
// numbers in write form on CR LF lines. A file the design model cannot take
// (counts that do not follow the element count, a sample count outside 1 to
// 101, a number too large for its kind) is refused with a message naming its
// line; a file with fewer values than its counts announce is "Input past end
// of file".
#pragma once

#include <string>

#include "files/reading_rule.h"
#include "model/design.h"

namespace vitraro {

// Writes the design under the name given; an existing file is replaced only
// once the new one is complete.
void WriteDesignFile(const std::string& path, const Design& d);
// Reads the seven counts of the header line into the design (the first
// open: the counts size the design).
void ReadDesignHeader(const std::string& path, Design& d);
// Reads the whole file into the design sized from its header (the second
// open); a header that changed since it was read is refused.
void ReadDesignFile(const std::string& path, Design& d);
// The whole load as start-up does it for old data: header, sizing (with the
// default media), then the file.
void LoadDesignFile(const std::string& path, Design& d);
// The whole load as the commands do it, in one reading of the file: each
// line holds exactly the numbers its place calls for (the header line the
// seven counts, every other line one number), lines end with CR LF or LF
// alone, nothing follows the wavelengths, and the option and the sample
// counts are ones the dialogue can give a design. Anything else is a
// UserError of kind DesignFile naming the line (or a file that is no design
// file at all); what the design model cannot take is refused as the
// dialogue's load refuses it. Every file the dialogue saves loads to the
// same design.
void LoadDesignFileStrictly(const std::string& path, Design& d);
// The same reading of bytes from elsewhere (standard input read whole).
void LoadDesignStrictly(ByteSource& source, Design& d);

} // namespace vitraro
