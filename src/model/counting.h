// The counted loop of the design's dialogues and files: a SINGLE counter from
// its first value in steps of 1 while it is not greater than the limit, the
// limit taken once when the loop starts, each step formed in extended
// precision and stored as SINGLE.
//
//   for (Single w : CountSingle(1, d.WavelengthCount)) ...
//   for (Single m : CountSingle(0, Extended(d.MediumCount) - 1)) ...
#pragma once

#include "model/kinds.h"

namespace vitraro {

class CountSingle {
public:
  // The limit is held in extended precision, so a limit such as
  // MediumCount - 1 is taken exactly as the loop compares it.
  constexpr CountSingle(Single first, Extended last, Single step = 1) : first_(first), last_(last), step_(step) {}

  struct End {};
  class Counter {
  public:
    constexpr Counter(Single value, Extended last, Single step) : value_(value), last_(last), step_(step) {}
    constexpr Single operator*() const { return value_; }
    Counter& operator++() {
      value_ = StoreSingle(Extended(value_) + step_, SourcePlace::current(Subsystem::Model));
      return *this;
    }
    constexpr bool operator!=(End) const { return value_ <= last_; }

  private:
    Single value_;
    Extended last_;
    Single step_;
  };

  constexpr Counter begin() const { return Counter(first_, last_, step_); }
  constexpr End end() const { return {}; }

private:
  Single first_;
  Extended last_;
  Single step_;
};

// A SINGLE count of matrix positions as the whole odd number it is (4N-1 for
// N elements), for loops that visit 1..count with whole-number counters; 0
// when it is no whole odd number from 1 to 65535.
constexpr long WholeOddCount(Single count) {
  if (!(count >= 1 && count <= 65535)) return 0;
  const long whole = static_cast<long>(count);
  return count == whole && whole % 2 == 1 ? whole : 0;
}

} // namespace vitraro
