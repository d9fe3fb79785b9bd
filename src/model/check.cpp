#include "model/check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vitraro {

namespace {
std::atomic<void (*)()> failureCleanup{nullptr};
} // namespace

void SetCheckFailureCleanup(void (*cleanup)()) { failureCleanup = cleanup; }

void FailCheck(const char* file, unsigned line, const char* what) {
  // A check failing inside the cleanup does not run it again.
  if (void (*cleanup)() = failureCleanup.exchange(nullptr)) cleanup();
  std::fprintf(stderr, "%s:%u: broken invariant: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

} // namespace vitraro
