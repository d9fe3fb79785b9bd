#include "console/terminal.h"

#include <atomic>

namespace vitraro {

namespace {
std::atomic<bool> disturbed{false};
} // namespace

void NoteScreenDisturbed() { disturbed = true; }
bool TakeScreenDisturbed() { return disturbed.exchange(false); }

} // namespace vitraro
