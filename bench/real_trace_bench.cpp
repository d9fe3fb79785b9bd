// The exact trace of real rays on one core against a bare loop of the same
// arithmetic: W. J. Smith's Cooke triplet at d, its stop, entrance pupil and
// field, the rays of a hexapolar pupil of 6 rings (127 rays) at the full
// field and on the axis, each through its six surfaces.
//
// The floor is the trace's own arithmetic on plain arrays (the transfer to
// the vertex plane, the intersection with the conic, the normal, Snell's law
// in vector form) with no fate, no semi-diameter, no incidence angle and no
// record; it must give the trace's own points to the last digit. The trace
// runs one ray at a time (TraceRealRay) and four in step (TraceRealRays),
// whose work overlaps where one ray alone waits on its divisions and roots.
// Every figure is a rate of ray-surface intersections per second and, for
// the trace, its time as a ratio to the floor's measured in the same run:
// the machines these run on are shared, so an absolute time means little.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/real_setup.h"
#include "support/lenses.h"

namespace vitraro {
namespace {

using Clock = std::chrono::steady_clock;

struct Bundle {
  RealLens lens;
  std::vector<RealRay> rays;
};

// The triplet's rays of the hexapolar pattern at the field given.
Bundle TripletBundle(double fraction) {
  const RealRaySetup setup = RealRaySetupOf(testing::CookeTriplet(1), testing::CookeTripletAperture(), 1);
  Bundle b{setup.lenses[setup.primary], {}};
  const Field field = FieldAt(*setup.fullField, fraction);
  constexpr int kRings = 6;
  b.rays.push_back(PupilRay(b.lens, setup.aim, field, 0, 0));
  for (int k = 1; k <= kRings; ++k)
    for (int j = 0; j < 6 * k; ++j) {
      const double r = double(k) / kRings, phi = 2 * std::numbers::pi * j / (6 * k);
      b.rays.push_back(PupilRay(b.lens, setup.aim, field, r * std::sin(phi), r * std::cos(phi)));
    }
  return b;
}

// The floor: the surfaces as plain arrays, each ray through them with the
// trace's arithmetic in its order, nothing checked; the points after the
// last surface into `out`.
struct Floor {
  explicit Floor(const RealLens& lens) {
    for (const RealSurface& s : lens.surfaces) {
      c.push_back(s.curvature);
      k.push_back(s.conic);
      mu.push_back(s.indexBefore / s.indexAfter);
      t.push_back(s.distanceAfter);
    }
  }
  void Run(const std::vector<RealRay>& rays, std::vector<RealRay>& out) const {
    const std::size_t surfaces = c.size();
    for (std::size_t r = 0; r < rays.size(); ++r) {
      double x = rays[r].x, y = rays[r].y, z = rays[r].z, L = rays[r].L, M = rays[r].M, N = rays[r].N;
      for (std::size_t i = 0; i < surfaces; ++i) {
        if (i > 0) z -= t[i - 1];
        const double t0 = -z / N;
        x += t0 * L;
        y += t0 * M;
        const double A = c[i] * (1.0 + k[i] * N * N);
        const double B = c[i] * (x * L + y * M) - N;
        const double C = c[i] * (x * x + y * y);
        const double tt = -C / (B - std::sqrt(B * B - A * C));
        x += tt * L;
        y += tt * M;
        z = tt * N;
        const double nz = 1.0 - (1.0 + k[i]) * c[i] * z, nx = -c[i] * x, ny = -c[i] * y;
        const double inverse = 1.0 / std::sqrt(nx * nx + ny * ny + nz * nz);
        const double ux = nx * inverse, uy = ny * inverse, uz = nz * inverse;
        const double cosI = L * ux + M * uy + N * uz;
        const double cosR = std::copysign(std::sqrt(1.0 - mu[i] * mu[i] * (1.0 - cosI * cosI)), cosI);
        const double g = cosR - mu[i] * cosI;
        L = mu[i] * L + g * ux;
        M = mu[i] * M + g * uy;
        N = mu[i] * N + g * uz;
      }
      out[r] = {x, y, z, L, M, N};
    }
  }
  std::vector<double> c, k, mu, t;
};

// The trace through the library: every ray, its fate and the point after
// the last surface.
void Trace(const Bundle& b, std::vector<RealRay>& out) {
  for (std::size_t r = 0; r < b.rays.size(); ++r) out[r] = TraceRealRay(b.lens, b.rays[r]).out;
}

// The median of a few batches of `run`, in seconds per pass.
template <typename Run>
double MedianPass(Run run) {
  std::vector<double> batches;
  constexpr int kBatch = 200;
  for (int b = 0; b < 9; ++b) {
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kBatch; ++k) run();
    batches.push_back(std::chrono::duration<double>(Clock::now() - start).count() / kBatch);
  }
  std::sort(batches.begin(), batches.end());
  return batches[batches.size() / 2];
}

void Rates(benchmark::State& state, const Bundle& b) {
  state.counters["ray_surfaces_per_s"] = benchmark::Counter(
      double(state.iterations()) * double(b.rays.size()) * double(b.lens.surfaces.size()),
      benchmark::Counter::kIsRate);
}

void BM_RealTraceFloor(benchmark::State& state) {
  const Bundle b = TripletBundle(double(state.range(0)) / 100);
  const Floor floor(b.lens);
  std::vector<RealRay> out(b.rays.size());
  for (auto _ : state) {
    floor.Run(b.rays, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Rates(state, b);
}
BENCHMARK(BM_RealTraceFloor)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_RealTrace(benchmark::State& state) {
  const Bundle b = TripletBundle(double(state.range(0)) / 100);
  const Floor floor(b.lens);
  std::vector<RealRay> mine(b.rays.size()), floors(b.rays.size());
  // The floor must be the trace's own arithmetic: the same points.
  Trace(b, mine);
  floor.Run(b.rays, floors);
  for (std::size_t r = 0; r < mine.size(); ++r)
    if (mine[r].x != floors[r].x || mine[r].y != floors[r].y || mine[r].M != floors[r].M) {
      state.SkipWithError("the floor's rays differ from the trace's");
      return;
    }
  const double floorPass = MedianPass([&] {
    floor.Run(b.rays, floors);
    benchmark::DoNotOptimize(floors.data());
  });
  const Clock::time_point begin = Clock::now();
  for (auto _ : state) {
    Trace(b, mine);
    benchmark::DoNotOptimize(mine.data());
    benchmark::ClobberMemory();
  }
  const double pass = std::chrono::duration<double>(Clock::now() - begin).count() / double(state.iterations());
  Rates(state, b);
  state.counters["x_floor"] = pass / floorPass;
}
BENCHMARK(BM_RealTrace)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

// The rays four at a time (TraceRealRays), to the same digits.
void BM_RealTraceMany(benchmark::State& state) {
  const Bundle b = TripletBundle(double(state.range(0)) / 100);
  const Floor floor(b.lens);
  std::vector<RealRay> floors(b.rays.size());
  std::vector<RealRayEnd> ends(b.rays.size());
  floor.Run(b.rays, floors);
  TraceRealRays(b.lens, b.rays, ends);
  for (std::size_t r = 0; r < ends.size(); ++r)
    if (ends[r].out.x != floors[r].x || ends[r].out.y != floors[r].y || ends[r].out.M != floors[r].M) {
      state.SkipWithError("the rays traced four at a time differ from the floor's");
      return;
    }
  const double floorPass = MedianPass([&] {
    floor.Run(b.rays, floors);
    benchmark::DoNotOptimize(floors.data());
  });
  const Clock::time_point begin = Clock::now();
  for (auto _ : state) {
    TraceRealRays(b.lens, b.rays, ends);
    benchmark::DoNotOptimize(ends.data());
    benchmark::ClobberMemory();
  }
  const double pass = std::chrono::duration<double>(Clock::now() - begin).count() / double(state.iterations());
  Rates(state, b);
  state.counters["x_floor"] = pass / floorPass;
}
BENCHMARK(BM_RealTraceMany)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vitraro
