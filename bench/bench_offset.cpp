// Outline offsetting on large outlines, outward and inward:
//  - a wavy ring of N fine, arc-like edges (radius 50 mm, 40 waves of 1 mm),
//    with a swell below a fifth of an edge (the loop flag stays clear) or of
//    2 mm (every edge sets the flag and every wave trough crosses itself);
//  - outlines that are hard on the indexes, at +-0.05 mm: a comb of fingers
//    0.06 mm wide and apart (many edges share two y values), the same comb
//    turned a quarter, a 10 mm circle with every other point 0.2 mm out
//    (zigzag), and a staircase of 0.05 mm steps.
// "Plain" is the reference path, quadratic on purpose; "Indexed" is what
// OffsetPolygon uses on large outlines. "Batch" offsets 10 000 small zone
// outlines (8 to 200 points: rounded rectangles, L and U shapes, arcs) through
// OffsetPolygon, as the mask writer does, and shows a hash of its output;
// "BatchTrig" times only the trigonometry the batch cannot do without.
//
// "RealFill*" take the copper pours of a real board (COPPERVENT_REAL_BOARD), as
// the host writes them, fractured: every hole cut to the outline. The family is
// the fills of about 100, 1 000 and 5 237 points (the largest), and the largest
// with every edge cut in three (15 711 points, the same copper drawn finer).
// "RealFillWritten" is the vertex offset alone, as it was the whole opening;
// "RealFillTrue" the true offset as the rings written ("RealFillTrueEveryCorner"
// with every corner of the outline offset); "RealFillCompare" the
// check whether the vertex offset matches it; "RealFillOpening" all of it, as
// a polygon's opening is made now. "RealFillCheck" is the check before the
// save, along the edges of the opening and the copper (coverage and reach);
// "RealFillClipperCheck" the coverage alone, as Clipper's area operations
// answered it before.
//
//   bench_offset [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "base/units.h"
#include "geometry/area.h"
#include "geometry/offset/offset.h"
#include "geometry/polygon_opening.h"
#include "openings/coverage_check.h"
#include "run/run_flow.h"

namespace {

using namespace coppervent;
using offset_detail::TIndexedPath;
using offset_detail::TPlainPath;
constexpr double pi = std::numbers::pi;
// Every outline here is in millimetres, as the real board's are.
const TTolerances Tol = TolerancesForUnits(luMm);

TDPointList WavyRing(int n) {
  TDPointList ring;
  ring.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double a = 2 * pi * k / n;
    const double r = 50 * (1 + 0.02 * std::sin(40 * a));
    ring.Add({r * std::cos(a), r * std::sin(a)});
  }
  return ring;
}

// Fingers 1 mm long, 0.06 mm wide and 0.06 mm apart, on a 1 mm base; four
// points per finger.
TDPointList Comb(int n, bool turned) {
  TDPointList ring;
  const int fingers = std::max(1, (n - 2) / 4);
  auto add = [&](double x, double y) { ring.Add(turned ? TDPoint(-y, x) : TDPoint(x, y)); };
  for (int k = 0; k < fingers; ++k) {
    const double x = 0.12 * k;
    add(x, 0);
    add(x, 1);
    add(x + 0.06, 1);
    add(x + 0.06, 0);
  }
  add(0.12 * fingers - 0.06, -1);
  add(0, -1);
  return ring;
}

// A 10 mm circle, every other point 0.2 mm out.
TDPointList Zigzag(int n) {
  TDPointList ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * pi * k / n;
    const double r = 5 + (k % 2 ? 0.2 : 0);
    ring.Add({r * std::cos(a), r * std::sin(a)});
  }
  return ring;
}

// Steps of 0.05 mm up a diagonal, closed under it.
TDPointList Stairs(int n) {
  TDPointList ring;
  const int steps = std::max(1, (n - 1) / 2);
  for (int k = 0; k < steps; ++k) {
    ring.Add({0.05 * k, 0.05 * k});
    ring.Add({0.05 * (k + 1), 0.05 * k});
  }
  ring.Add({0.05 * steps, -1});
  return ring;
}

// A pour with a grid of slots, dense both ways: slots 0.3 by 0.15 mm on a
// pitch of 0.45 by 0.3 mm, fractured as hosts write fills: a cut along the
// middle of each row from the outline's left edge, out over the upper halves
// of the row's slots and back under their lower halves; eight points a slot.
TDPointList Slots(int n) {
  const int slots = std::max(1, n / 8);
  const int columns = static_cast<int>(std::ceil(std::sqrt(slots)));
  const int rows = (slots + columns - 1) / columns;
  const double width = 0.15 + 0.45 * columns, height = 0.15 + 0.3 * rows;
  TDPointList ring{{0, 0}, {width, 0}, {width, height}, {0, height}};
  for (int r = rows - 1; r >= 0; --r) {
    const double bottom = 0.15 + 0.3 * r, middle = bottom + 0.075, top = bottom + 0.15;
    const auto left = [](int c) { return 0.15 + 0.45 * c; };
    ring.Add({0, middle});
    // Out along the row over the slots' upper halves, back under their lower ones.
    for (int c = 0; c < columns; ++c)
      for (const TDPoint& p : {TDPoint(left(c), middle), TDPoint(left(c), top), TDPoint(left(c) + 0.3, top),
                               TDPoint(left(c) + 0.3, middle)})
        ring.Add(p);
    for (int c = columns - 1; c >= 0; --c) {
      if (c < columns - 1) ring.Add({left(c) + 0.3, middle});
      for (const TDPoint& p : {TDPoint(left(c) + 0.3, bottom), TDPoint(left(c), bottom), TDPoint(left(c), middle)})
        ring.Add(p);
    }
    ring.Add({0, middle});
  }
  return ring;
}

enum TFamily { Wavy, CombUp, CombTurned, ZigzagCircle, Staircase, SlotGrid };
enum TCase { OutwardNoFlag, OutwardLoops, InwardNoFlag, InwardLoops, Out005, In005 };

TDPointList Family(TFamily family, int n) {
  switch (family) {
    case Wavy: return WavyRing(n);
    case CombUp: return Comb(n, false);
    case CombTurned: return Comb(n, true);
    case ZigzagCircle: return Zigzag(n);
    case Staircase: return Stairs(n);
    case SlotGrid: return Slots(n);
  }
  return {};
}

double SwellFor(TCase c, int n) {
  const double edge = 2 * pi * 50 / n;
  switch (c) {
    case OutwardNoFlag: return 0.2 * edge;
    case OutwardLoops: return 2;
    case InwardNoFlag: return -0.2 * edge;
    case InwardLoops: return -2;
    case Out005: return 0.05;
    case In005: return -0.05;
  }
  return 0;
}

template <class TPath>
void Offset(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TCase c = static_cast<TCase>(state.range(1));
  const TFamily family = static_cast<TFamily>(state.range(2));
  const TDPointList ring = Family(family, n);
  const double swell = SwellFor(c, n);
  int count = 0;
  for (auto _ : state) {
    TDPointList points = ring;
    offset_detail::OffsetPolygonBy<TPath>(points, swell, Tol);
    count = points.Count();
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["out"] = count;
  state.SetComplexityN(n);
}

void Indexed(benchmark::State& state) { Offset<TIndexedPath>(state); }
void Plain(benchmark::State& state) { Offset<TPlainPath>(state); }

void Sizes(benchmark::internal::Benchmark* b, int largest) {
  b->ArgNames({"n", "case", "family"});
  for (int c = OutwardNoFlag; c <= InwardLoops; ++c)
    for (int n = 1000; n <= largest; n *= 4) b->Args({n, c, Wavy});
  if (largest >= 200000)
    for (int c = OutwardNoFlag; c <= InwardLoops; ++c) b->Args({200000, c, Wavy});
  b->Unit(benchmark::kMillisecond);
}

// Every family at 16 000 and 64 000 points, outward and inward by 0.05 mm.
void Families(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "case", "family"});
  for (int f = Wavy; f <= Staircase; ++f)
    for (int c = Out005; c <= In005; ++c)
      for (int n : {16000, 64000}) b->Args({n, c, f});
  b->Unit(benchmark::kMillisecond);
}

// The true offset of every family, slots included, from 4 000 to 200 000
// points at +-0.05 mm: "TrueVertex" is the written vertex offset, the
// reference of its time; "TrueEveryCorner" Clipper's offset of the outline as
// it stands; "TrueOffset" the product's, the same outline without the loops
// at concave corners that change nothing of the union. Clipper takes minutes
// on some of the largest: pick with --benchmark_filter.
enum TTrueEngine { teVertex, teEveryCorner, teLoopless };

void TrueOffsetOf(benchmark::State& state, TTrueEngine engine) {
  const int n = static_cast<int>(state.range(0));
  const double swell = state.range(1) / 1000.0;
  const TDPointList ring = Family(static_cast<TFamily>(state.range(2)), n);
  size_t out = 0;
  for (auto _ : state) {
    if (engine == teVertex) {
      TDPointList points = ring;
      OffsetPolygon(points, swell, Tol);
      out = points.size();
    } else {
      const std::optional<TArea> area = engine == teLoopless ? TrueOffset(ring, swell) : TrueOffsetOfEveryCorner(ring, swell);
      out = area ? area->size() * 1000000 + static_cast<size_t>(HoleCount(*area)) : 0;
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["points"] = static_cast<double>(ring.size());
  state.counters["out"] = static_cast<double>(out);
}

void TrueVertex(benchmark::State& state) { TrueOffsetOf(state, teVertex); }
void TrueEveryCorner(benchmark::State& state) { TrueOffsetOf(state, teEveryCorner); }
void TrueLoopless(benchmark::State& state) { TrueOffsetOf(state, teLoopless); }

void TrueSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "swell_um", "family"});
  for (int f = Wavy; f <= SlotGrid; ++f)
    for (int swell : {50, -50})
      for (int n : {4000, 16000, 64000, 200000}) b->Args({n, swell, f});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(TrueVertex)->Apply(TrueSizes);
BENCHMARK(TrueEveryCorner)->Apply(TrueSizes);
BENCHMARK(TrueLoopless)->Name("TrueOffset")->Apply(TrueSizes);

BENCHMARK(Indexed)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, 200000); });
BENCHMARK(Plain)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, 16000); });
BENCHMARK(Indexed)->Name("Families")->Apply(Families);

// ---- many small outlines ----------------------------------------------------

// A rectangle whose corners are quarter circles of `segments` edges each.
TDPointList RoundedRectangle(double w, double h, double r, int segments) {
  TDPointList ring;
  const TDPoint centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= segments; ++k) {
      const double a = pi / 2 * (c - 1) + pi / 2 * k / segments;
      ring.Add(centres[c] + TDPoint(std::cos(a), std::sin(a)) * r);
    }
  return ring;
}

// An L or U shape whose outer corners are rounded by a few edges.
TDPointList LOrU(bool u, double size, double arm, int segments) {
  TDPointList ring;
  auto corner = [&](TDPoint centre, double from) {
    for (int k = 0; k <= segments; ++k) {
      const double a = from + pi / 2 * k / segments;
      ring.Add(centre + TDPoint(std::cos(a), std::sin(a)) * (arm / 4));
    }
  };
  const double r = arm / 4;
  corner({r, r}, pi);
  corner({size - r, r}, -pi / 2);
  if (u) {
    ring.Add({size, size});
    ring.Add({size - arm, size});
    ring.Add({size - arm, arm});
    ring.Add({arm, arm});
  } else {
    ring.Add({size, arm});
    ring.Add({arm, arm});
  }
  ring.Add({arm, size});
  ring.Add({0, size});
  return ring;
}

// A thick arc (an annulus sector) of `edges` edges on each side.
TDPointList ArcBand(double radius, double width, double sweep, int edges) {
  TDPointList ring;
  for (int k = 0; k <= edges; ++k) {
    const double a = sweep * k / edges;
    ring.Add(TDPoint(std::cos(a), std::sin(a)) * (radius + width));
  }
  for (int k = edges; k >= 0; --k) {
    const double a = sweep * k / edges;
    ring.Add(TDPoint(std::cos(a), std::sin(a)) * radius);
  }
  return ring;
}

std::vector<TDPointList> SmallOutlines(int count) {
  std::mt19937_64 random(7);
  auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<TDPointList> outlines;
  while (static_cast<int>(outlines.size()) < count) {
    TDPointList ring;
    switch (between(0, 3)) {
      case 0: ring = RoundedRectangle(uniform(1, 10), uniform(1, 10), uniform(0.2, 0.5), between(1, 48)); break;
      case 1: ring = LOrU(false, uniform(2, 10), uniform(0.8, 1.5), between(1, 40)); break;
      case 2: ring = LOrU(true, uniform(3, 10), uniform(0.8, 1.5), between(1, 40)); break;
      default: ring = ArcBand(uniform(2, 10), uniform(0.3, 1), uniform(0.5, 3), between(8, 32)); break;
    }
    if (ring.Count() < 8 || ring.Count() > 200) continue;
    const TDPoint shift(uniform(-100, 100), uniform(-100, 100));
    for (TDPoint& p : ring) p = p + shift;
    outlines.push_back(std::move(ring));
  }
  return outlines;
}

// Every bit of every output point, and the counts, in one 64-bit FNV-1a hash:
// the batch's label, so that two builds can be seen to give the same points.
uint64_t OutputHash(const std::vector<TDPointList>& outlines, double swell) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](uint64_t value) {
    for (int k = 0; k < 8; ++k) {
      hash ^= (value >> (8 * k)) & 0xff;
      hash *= 1099511628211ull;
    }
  };
  for (const TDPointList& outline : outlines) {
    TDPointList points = outline;
    OffsetPolygon(points, swell, Tol);
    mix(points.size());
    for (const TDPoint& p : points) {
      mix(std::bit_cast<uint64_t>(p.x));
      mix(std::bit_cast<uint64_t>(p.y));
    }
  }
  return hash;
}

void Batch(benchmark::State& state) {
  const double swell = state.range(0) / 1000.0;
  const std::vector<TDPointList> outlines = SmallOutlines(10000);
  size_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (const TDPointList& outline : outlines) {
      TDPointList points = outline;
      OffsetPolygon(points, swell, Tol);
      count += points.size();
      benchmark::DoNotOptimize(points.data());
    }
  }
  state.counters["out"] = static_cast<double>(count);
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(OutputHash(outlines, swell)));
  state.SetLabel(hash);
}
BENCHMARK(Batch)->ArgName("swell_um")->Arg(50)->Arg(-50)->Unit(benchmark::kMillisecond);

// What the batch cannot do without: the arc tangents of every corner's two
// edges and the sine and cosine of their mean, and outward, where most corners
// turn their point round, of the mean turned half a turn.
void BatchTrig(benchmark::State& state) {
  const std::vector<TDPointList> outlines = SmallOutlines(10000);
  double sum = 0;
  for (auto _ : state) {
    for (const TDPointList& ring : outlines) {
      const int n = ring.Count();
      for (int i = 0; i < n; ++i) {
        const TDPoint U = ring[i == 0 ? n - 1 : i - 1] - ring[i];
        const TDPoint W = ring[i + 1 < n ? i + 1 : 0] - ring[i];
        const double phi = (std::atan2(U.y, U.x) + std::atan2(W.y, W.x)) / 2;
        sum += std::cos(phi) + std::sin(phi);
        if (state.range(0) > 0) sum += std::cos(phi + pi) + std::sin(phi + pi);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BatchTrig)->ArgName("outward")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// ---- real fills ------------------------------------------------------------

class TSilentUi final : public IUserInterface {
public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskToContinue(const TWarningRows&) override { return true; }
  bool AskToWriteConflicts(const TConflictGroups&, const TShownUnits&, const TOpeningPlan&) override { return true; }
};

// The board's pours by their number of points, smallest first.
const std::vector<TDPointList>& RealFills() {
  static const std::vector<TDPointList> fills = [] {
    TProgramState board;
    TSilentUi ui;
    std::vector<TDPointList> read;
    if (!LoadBoard(board, COPPERVENT_REAL_BOARD, ui)) return read;
    for (const auto& shape : board.Board.ShapeList)
      if (shape->ShapeType() == stPolygon) read.push_back(shape->Points());
    std::sort(read.begin(), read.end(), [](const TDPointList& a, const TDPointList& b) { return a.size() < b.size(); });
    return read;
  }();
  return fills;
}

// The fill nearest n points; above the largest, the largest with each edge cut
// into as many as make up n.
TDPointList RealFill(int n) {
  const std::vector<TDPointList>& fills = RealFills();
  if (fills.empty()) return {};
  const TDPointList& largest = fills.back();
  if (n > largest.Count()) {
    const int parts = (n + largest.Count() - 1) / largest.Count();
    TDPointList finer;
    for (size_t i = 0; i < largest.size(); ++i) {
      const TDPoint a = largest[i], b = largest[(i + 1) % largest.size()];
      for (int k = 0; k < parts; ++k) finer.Add(a + (b - a) * (static_cast<double>(k) / parts));
    }
    return finer;
  }
  const auto nearest = std::min_element(fills.begin(), fills.end(), [n](const TDPointList& a, const TDPointList& b) {
    return std::abs(a.Count() - n) < std::abs(b.Count() - n);
  });
  return *nearest;
}

enum TFillStep { fsWritten, fsTrue, fsTrueEveryCorner, fsCompare, fsOpening, fsCheck, fsClipperCheck };

void RealFillStep(benchmark::State& state, TFillStep step) {
  const TDPointList ring = RealFill(static_cast<int>(state.range(0)));
  const double swell = state.range(1) / 1000.0;
  TDPointList written(ring);
  OffsetPolygon(written, swell, Tol);
  const TArea exact = TrueOffset(ring, swell).value_or(TArea{});
  const TShapePolygon copper("Top", -1, ring);
  const TShapeList opening = copper.SplitToShapes(swell, Tol);
  std::vector<const TDPointList*> pieces;
  for (const auto& piece : opening) pieces.push_back(&piece->Points());
  size_t out = 0;
  for (auto _ : state) {
    if (step == fsWritten) {
      TDPointList points = ring;
      OffsetPolygon(points, swell, Tol);
      out = points.size();
    } else if (step == fsTrue) {
      out = 0;
      for (const TAreaPiece& piece : TrueOffset(ring, swell).value_or(TArea{})) out += FracturedRing(piece).size();
    } else if (step == fsTrueEveryCorner) {
      out = 0;
      for (const TAreaPiece& piece : TrueOffsetOfEveryCorner(ring, swell).value_or(TArea{}))
        out += FracturedRing(piece).size();
    } else if (step == fsCompare) {
      const std::optional<TArea> read = AreaOfRing(written);
      out = read && SameArea(*read, exact, 0.05 * std::abs(swell) + AreaTolerance);
    } else if (step == fsOpening) {
      out = PolygonOpening(ring, swell, Tol).size();
    } else if (step == fsCheck) {
      out = OpeningFitsCopper(copper, opening, swell);
    } else {
      out = (swell < 0 ? RingsWithin(pieces, {&ring}, AreaTolerance) : RingsWithin({&ring}, pieces, AreaTolerance))
                .value_or(false);
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["points"] = static_cast<double>(ring.size());
  state.counters["out"] = static_cast<double>(out);
}

void RealFillWritten(benchmark::State& state) { RealFillStep(state, fsWritten); }
void RealFillTrue(benchmark::State& state) { RealFillStep(state, fsTrue); }
void RealFillTrueEveryCorner(benchmark::State& state) { RealFillStep(state, fsTrueEveryCorner); }
void RealFillCompare(benchmark::State& state) { RealFillStep(state, fsCompare); }
void RealFillOpening(benchmark::State& state) { RealFillStep(state, fsOpening); }
void RealFillCheck(benchmark::State& state) { RealFillStep(state, fsCheck); }
void RealFillClipperCheck(benchmark::State& state) { RealFillStep(state, fsClipperCheck); }

void RealFillSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "swell_um"});
  for (int swell : {50, -50})
    for (int n : {100, 1000, 5237, 15600}) b->Args({n, swell});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(RealFillWritten)->Apply(RealFillSizes);
BENCHMARK(RealFillTrue)->Apply(RealFillSizes);
BENCHMARK(RealFillTrueEveryCorner)->Apply(RealFillSizes);
BENCHMARK(RealFillCompare)->Apply(RealFillSizes);
BENCHMARK(RealFillOpening)->Apply(RealFillSizes);
BENCHMARK(RealFillCheck)->Apply(RealFillSizes);
BENCHMARK(RealFillClipperCheck)->Apply(RealFillSizes);

}  // namespace

BENCHMARK_MAIN();
