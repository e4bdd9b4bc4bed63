// Outline offsetting on large outlines: a wavy ring of N fine, arc-like edges
// (radius 50 mm, 40 waves of 1 mm), outward and inward, with a swell below a
// fifth of an edge (the loop flag stays clear) or of 2 mm (every edge sets the
// flag and every wave trough crosses itself). "Plain" is the reference path,
// quadratic on purpose; "Indexed" is what OffsetPolygon uses from 64 points on.
//
//   bench_offset [benchmark flags]
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "offset.h"

namespace {

using namespace coppervent;
using offset_detail::TOffsetPath;

TDPointList WavyRing(int n) {
  TDPointList ring;
  ring.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    const double r = 50 * (1 + 0.02 * std::sin(40 * a));
    ring.Add({r * std::cos(a), r * std::sin(a)});
  }
  return ring;
}

enum TCase { OutwardNoFlag, OutwardLoops, InwardNoFlag, InwardLoops };

double SwellFor(TCase c, int n) {
  const double edge = 2 * std::numbers::pi * 50 / n;
  switch (c) {
    case OutwardNoFlag: return 0.2 * edge;
    case OutwardLoops: return 2;
    case InwardNoFlag: return -0.2 * edge;
    case InwardLoops: return -2;
  }
  return 0;
}

void Offset(benchmark::State& state, TOffsetPath path) {
  SetTolerancesForUnits(2);
  const int n = static_cast<int>(state.range(0));
  const TCase c = static_cast<TCase>(state.range(1));
  const TDPointList ring = WavyRing(n);
  const double swell = SwellFor(c, n);
  int count = 0;
  for (auto _ : state) {
    TDPointList points = ring;
    offset_detail::OffsetPolygonBy(points, swell, path);
    count = points.Count();
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["out"] = count;
  state.SetComplexityN(n);
}

void Indexed(benchmark::State& state) { Offset(state, TOffsetPath::Indexed); }
void Plain(benchmark::State& state) { Offset(state, TOffsetPath::Plain); }

void Sizes(benchmark::internal::Benchmark* b, int largest) {
  b->ArgNames({"n", "case"});
  for (int c = OutwardNoFlag; c <= InwardLoops; ++c)
    for (int n = 1000; n <= largest; n *= 4) b->Args({n, c});
  if (largest >= 200000)
    for (int c = OutwardNoFlag; c <= InwardLoops; ++c) b->Args({200000, c});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Indexed)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, 200000); });
BENCHMARK(Plain)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, 16000); });

}  // namespace

BENCHMARK_MAIN();
