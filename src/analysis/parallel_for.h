// Work shared among threads in a fixed partition, so that a figure does not
// depend on the number of threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace vitraro {

// Runs work(i) for i = 0 .. count - 1 on `threads` threads, each on one
// contiguous share of the indices; each result lands in its own place, so
// the partition decides nothing but who computes it. The first exception,
// in the order of the shares, is raised again here.
template <typename Work>
void ParallelFor(std::size_t count, unsigned threads, const Work& work) {
  const std::size_t shares = std::max<std::size_t>(1, std::min<std::size_t>(threads, count));
  std::vector<std::exception_ptr> errors(shares);
  const auto run = [&](std::size_t share) {
    try {
      for (std::size_t i = count * share / shares; i < count * (share + 1) / shares; ++i) work(i);
    } catch (...) {
      errors[share] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t share = 1; share < shares; ++share) workers.emplace_back(run, share);
  run(0);
  for (std::thread& t : workers) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

} // namespace vitraro
