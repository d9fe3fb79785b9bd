// A broken invariant names its source file and line and what failed on
// standard error and aborts.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "model/check.h"
#include "model/run_time_error.h"

namespace vitraro {
namespace {

using ::testing::KilledBySignal;

const int kCheckLine = __LINE__ + 1;
void CheckNotOne(int a) { VITRARO_CHECK(a + a != 2); }

const int kFailLine = __LINE__ + 1;
[[noreturn]] void NeverHere() { VITRARO_FAIL("a place never reached"); }

std::string At(int line) { return "check_test\\.cpp:" + std::to_string(line) + ": broken invariant: "; }

TEST(CheckDeathTest, AFailedCheckNamesItsFileLineAndConditionAndAborts) {
  CheckNotOne(0); // a check that holds goes on
  EXPECT_EXIT(CheckNotOne(1), KilledBySignal(SIGABRT), At(kCheckLine) + "a \\+ a != 2\n");
  EXPECT_EXIT(NeverHere(), KilledBySignal(SIGABRT), At(kFailLine) + "a place never reached\n");
}

TEST(CheckDeathTest, TheCleanupInstalledRunsBeforeTheMessage) {
  EXPECT_EXIT(
      {
        SetCheckFailureCleanup([] { std::fputs("given back\n", stderr); });
        CheckNotOne(1);
      },
      KilledBySignal(SIGABRT), "^given back\n.*" + At(kCheckLine));
}

TEST(CheckDeathTest, ADebugCheckIsMadeOnlyInBuildsWithoutNDEBUG) {
  int evaluated = 0;
  auto broken = [&evaluated] { return ++evaluated < 0; };
#ifdef NDEBUG
  VITRARO_DCHECK(broken());
  EXPECT_EQ(evaluated, 0);
#else
  EXPECT_EXIT(VITRARO_DCHECK(broken()), KilledBySignal(SIGABRT), "broken invariant: broken\\(\\)\n");
#endif
}

// A run-time error is a user's error with a message; one of a kind that has
// no message of its own, raised without one, is a bug.
TEST(CheckDeathTest, ADesignFileRefusalWithoutItsMessageIsABrokenInvariant) {
  EXPECT_EQ(RunTimeError(ErrorKind::DesignFileRefusal, "Design file line 3: x").Message(), "Design file line 3: x");
  EXPECT_EXIT(throw RunTimeError(ErrorKind::DesignFileRefusal), KilledBySignal(SIGABRT),
              "broken invariant: a run-time error of a kind without a message of its own\n");
}

} // namespace
} // namespace vitraro
