// The user's error an action raises, for tests that check its kind.
#pragma once

#include <optional>

#include "model/user_error.h"

namespace vitraro::testing {

// The kind of the UserError the action raises; none when it raises nothing
// (anything else it raises goes on, and fails the test).
template <class Action>
std::optional<UserErrorKind> KindRaised(Action action) {
  try {
    action();
  } catch (const UserError& e) {
    return e.Kind();
  }
  return std::nullopt;
}

} // namespace vitraro::testing
