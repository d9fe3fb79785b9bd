// Bounds-checked tables indexed like the design's own notation: every bound
// runs from 0 to an upper bound, and a subscript is any number, turned into
// a whole number by the subscript rule (SubscriptOf). A subscript outside the
// table is the run-time error "Subscript out of range"; a table not yet
// created has no entries.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "model/check.h"
#include "model/kinds.h"
#include "model/run_time_error.h"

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
    std::array<long, Rank> upper{SubscriptOf(Extended(bounds), SourcePlace::current(Subsystem::Model))...};
    std::size_t count = 1;
    for (std::size_t i = 0; i < Rank; ++i) {
      if (upper[i] < 0) RaiseSubscriptOutOfRange(SourcePlace::current(Subsystem::Model));
      std::size_t extent = static_cast<std::size_t>(upper[i]) + 1;
      if (extent > kTableByteLimit / sizeof(T) || count * extent * sizeof(T) > kTableByteLimit)
        RaiseSubscriptOutOfRange(SourcePlace::current(Subsystem::Model));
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
    if (cells_.empty()) RaiseSubscriptOutOfRange(SourcePlace::current(Subsystem::Model));
    std::size_t offset = 0;
    for (std::size_t i = 0; i < Rank; ++i) {
      if (at[i] < 0 || static_cast<std::size_t>(at[i]) >= extent_[i])
        RaiseSubscriptOutOfRange(SourcePlace::current(Subsystem::Model));
      offset = offset * extent_[i] + static_cast<std::size_t>(at[i]);
    }
    return offset;
  }

  template <typename I>
  static long ToIndex(I i) {
    if constexpr (std::is_integral_v<I>)
      return static_cast<long>(i);
    else
      return SubscriptOf(Extended(i), SourcePlace::current(Subsystem::Model));
  }

public:
  // The cells of a box of whole-number indices, for a loop that checks its
  // whole range once: every index from low to high in each dimension.
  // Access through the box is not checked again (only in builds without
  // NDEBUG, as a broken invariant). An empty box (false) when the table does
  // not hold all of it. The box of a const table reads its cells only.
  template <typename Cell>
  class BoxOf {
  public:
    explicit operator bool() const { return cells_ != nullptr; }
    template <typename... Indices>
    Cell& operator()(Indices... indices) const {
      static_assert(sizeof...(Indices) == Rank && (std::is_integral_v<Indices> && ...));
      const long at[Rank] = {static_cast<long>(indices)...};
      // The last index runs along consecutive cells.
      long offset = at[Rank - 1];
      for (std::size_t i = 0; i < Rank; ++i) {
        VITRARO_DCHECK(at[i] >= low_[i] && at[i] <= high_[i]);
        if (i + 1 < Rank) offset += at[i] * stride_[i];
      }
      return cells_[offset];
    }

  private:
    friend class Table;
    Cell* cells_ = nullptr;
    std::array<long, Rank> stride_{};
    std::array<long, Rank> low_{}, high_{};
  };
  using Box = BoxOf<T>;
  using ConstBox = BoxOf<const T>;
  Box Within(const std::array<long, Rank>& low, const std::array<long, Rank>& high) {
    return BoxWithin<T>(cells_.data(), low, high);
  }
  ConstBox Within(const std::array<long, Rank>& low, const std::array<long, Rank>& high) const {
    return BoxWithin<const T>(cells_.data(), low, high);
  }

private:
  template <typename Cell>
  BoxOf<Cell> BoxWithin(Cell* cells, const std::array<long, Rank>& low, const std::array<long, Rank>& high) const {
    BoxOf<Cell> box;
    if (cells_.empty()) return box;
    for (std::size_t i = 0; i < Rank; ++i)
      if (low[i] < 0 || low[i] > high[i] || static_cast<std::size_t>(high[i]) >= extent_[i]) return box;
    box.cells_ = cells;
    long stride = 1;
    for (std::size_t i = Rank; i-- > 0;) {
      box.stride_[i] = stride;
      stride *= static_cast<long>(extent_[i]);
    }
    box.low_ = low;
    box.high_ = high;
    return box;
  }

private:
  std::array<std::size_t, Rank> extent_{};
  std::vector<T> cells_;
};

} // namespace vitraro
