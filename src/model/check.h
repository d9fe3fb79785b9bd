// A broken invariant of the program: a bug, never a user's error. A failed
// check names its source file and line and the condition on standard error
// and aborts; nothing goes on with the state it found.
#pragma once

namespace vitraro {

// Writes "<file>:<line>: broken invariant: <what>" on standard error, after
// the cleanup installed (if any), and aborts.
[[noreturn, gnu::cold]] void FailCheck(const char* file, unsigned line, const char* what);

// Work a failed check does before its message: the program gives the
// terminal back, so that the message stays in the shell's scrollback.
// Installed once at start-up; nullptr: none.
void SetCheckFailureCleanup(void (*cleanup)());

} // namespace vitraro

// Checked in every build.
#define VITRARO_CHECK(condition)                                                                                       \
  (__builtin_expect(static_cast<bool>(condition), 1) ? static_cast<void>(0)                                            \
                                                     : ::vitraro::FailCheck(__FILE__, __LINE__, #condition))

// A place the code never reaches; the text says what was asked of it.
#define VITRARO_FAIL(what) ::vitraro::FailCheck(__FILE__, __LINE__, what)

// Checked only in builds without NDEBUG (Debug, the sanitizer builds): for
// the inner loops whose ranges are checked once before the loop. Otherwise
// the condition is not evaluated and costs nothing.
#ifdef NDEBUG
#define VITRARO_DCHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define VITRARO_DCHECK(condition) VITRARO_CHECK(condition)
#endif
