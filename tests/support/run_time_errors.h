// Actions that must raise a run-time error, checked case by case.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "model/run_time_error.h"

namespace vitraro::testing {

// An action and the run-time error it must raise: its kind and message.
struct RaisingCase {
  const char* name;
  std::function<void()> raise;
  ErrorKind kind;
  const char* message;
};

// Each action run: it must raise its error, of its kind and message.
inline void ExpectEachRaises(std::span<const RaisingCase> cases) {
  for (const RaisingCase& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.name << ": nothing raised";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Kind(), c.kind) << c.name;
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
  }
}

} // namespace vitraro::testing
