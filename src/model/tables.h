// Bounds-checked tables indexed like the design's own notation: every bound
// runs from 0 to an upper bound, and an index is any number, turned into a
// whole number by the index rule. An index outside the table is the run-time
// error "Subscript out of range"; a table not yet created has no entries.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "model/run_time_error.h"
#include "model/kinds.h"

namespace vitraro {

// Largest size of one table, in bytes.
inline constexpr std::size_t kTableByteLimit = 65536;

template <typename T, std::size_t Rank>
class Table {
public:
  Table() = default;

  // Creates the table with the given upper bounds (each converted by the index
  // rule), all zero. A bound below 0, or a table over the byte limit, is
  // "Subscript out of range".
  template <typename... Bounds>
  void Create(Bounds... bounds) {
    static_assert(sizeof...(Bounds) == Rank);
    std::array<long, Rank> upper{IndexOf(Extended(bounds), SourcePlace::current(Subsystem::Model))...};
    std::size_t count = 1;
    for (std::size_t i = 0; i < Rank; ++i) {
      if (upper[i] < 0) throw RunTimeError("Subscript out of range", SourcePlace::current(Subsystem::Model));
      std::size_t extent = static_cast<std::size_t>(upper[i]) + 1;
      if (extent > kTableByteLimit / sizeof(T) || count * extent * sizeof(T) > kTableByteLimit)
        throw RunTimeError("Subscript out of range", SourcePlace::current(Subsystem::Model));
      extent_[i] = extent;
      count *= extent;
    }
    cells_.assign(count, T{});
  }

  bool Exists() const { return !cells_.empty(); }
  // The upper bound of dimension i (0-based), -1 when not created.
  long Upper(std::size_t i = 0) const { return Exists() ? static_cast<long>(extent_[i]) - 1 : -1; }

  template <typename... Indices>
  T& operator()(Indices... indices) {
    return cells_[Offset(indices...)];
  }
  template <typename... Indices>
  const T& operator()(Indices... indices) const {
    return cells_[Offset(indices...)];
  }

private:
  template <typename... Indices>
  std::size_t Offset(Indices... indices) const {
    static_assert(sizeof...(Indices) == Rank);
    const long at[Rank] = {ToIndex(indices)...};
    if (cells_.empty()) throw RunTimeError("Subscript out of range", SourcePlace::current(Subsystem::Model));
    std::size_t offset = 0;
    for (std::size_t i = 0; i < Rank; ++i) {
      if (at[i] < 0 || static_cast<std::size_t>(at[i]) >= extent_[i])
        throw RunTimeError("Subscript out of range", SourcePlace::current(Subsystem::Model));
      offset = offset * extent_[i] + static_cast<std::size_t>(at[i]);
    }
    return offset;
  }

  template <typename I>
  static long ToIndex(I i) {
    if constexpr (std::is_integral_v<I>)
      return static_cast<long>(i);
    else
      return IndexOf(Extended(i), SourcePlace::current(Subsystem::Model));
  }

  std::array<std::size_t, Rank> extent_{};
  std::vector<T> cells_;
};

} // namespace vitraro
