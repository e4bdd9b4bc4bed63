#include "geometry/true_offset/raw_offset.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace coppervent {

namespace cl = ClipperLib;

namespace {

struct TNormal {
  double X, Y;
};

cl::IntPoint Rounded(double x, double y) { return {std::llround(x), std::llround(y)}; }

// ClipperOffset's copy of a path: repeated points dropped, and the last when
// it repeats the first.
cl::Path WithoutRepeats(const cl::Path& path) {
  cl::Path clean;
  for (const cl::IntPoint& p : path)
    if (clean.empty() || !(p == clean.back())) clean.push_back(p);
  while (clean.size() > 1 && clean.back() == clean.front()) clean.pop_back();
  return clean;
}

// One closed path, vertex by vertex as ClipperOffset::OffsetPoint does it.
class TPathOffset {
public:
  TPathOffset(const cl::Path& path, double delta, double mitreLimit)
      : FSource(path), FDelta(delta), FMitre(mitreLimit > 2 ? 2 / (mitreLimit * mitreLimit) : 0.5) {
    const size_t n = FSource.size();
    FNormals.resize(n);
    FLengths.resize(n);
    for (size_t j = 0; j < n; ++j) {
      const cl::IntPoint& a = FSource[j];
      const cl::IntPoint& b = FSource[(j + 1) % n];
      const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
      FLengths[j] = std::sqrt(dx * dx + dy * dy);
      const double f = 1 / FLengths[j];
      FNormals[j] = {dy * f, -dx * f};
    }
    FReach.resize(n);
    for (size_t j = 0; j < n; ++j) {
      const TNormal& a = FNormals[(j + n - 1) % n];
      const TNormal& b = FNormals[j];
      const double sinA = a.X * b.Y - b.X * a.Y;
      FReach[j] = sinA * FDelta < 0 ? std::abs(FDelta) * std::min(1.0, std::abs(sinA)) : 0;
    }
  }

  cl::Path Offset() {
    FOut.clear();
    FOut.reserve(FSource.size() * 2);
    const size_t n = FSource.size();
    for (size_t j = 0, k = n - 1; j < n; ++j) OffsetPoint(j, k);
    return FOut;
  }

private:
  void Add(size_t j, double x, double y) { FOut.push_back(Rounded(FSource[j].X + x, FSource[j].Y + y)); }

  // k: the edge before vertex j whose normal the corner uses; ClipperOffset
  // leaves it where it was after a corner too straight to join.
  void OffsetPoint(size_t j, size_t& k) {
    const TNormal& nk = FNormals[k];
    const TNormal& nj = FNormals[j];
    double sinA = nk.X * nj.Y - nj.X * nk.Y;
    const double cosA = nk.X * nj.X + nk.Y * nj.Y;
    if (std::abs(sinA * FDelta) < 1.0) {
      if (cosA > 0) {
        Add(j, nk.X * FDelta, nk.Y * FDelta);
        return;
      }
    } else {
      sinA = std::clamp(sinA, -1.0, 1.0);
    }
    if (sinA * FDelta < 0)
      Concave(j, k, sinA, cosA);
    else if (1 + cosA >= FMitre)
      Mitre(j, nk, nj, 1 + cosA);
    else
      Square(j, nk, nj, sinA, cosA);
    k = j;
  }

  void Concave(size_t j, size_t k, double sinA, double cosA) {
    const TNormal& nk = FNormals[k];
    const TNormal& nj = FNormals[j];
    const size_t n = FSource.size();
    const bool previousEdge = (k + 1) % n == j;
    const double reach = std::abs(FDelta * sinA);
    if (previousEdge && cosA >= 0 && reach + FReach[k] <= FLengths[k] && reach + FReach[(j + 1) % n] <= FLengths[j]) {
      // Where the two moved edges cross: the loop lies where both edges'
      // strips overlap, clear of the loop of any corner next to it.
      Mitre(j, nk, nj, 1 + cosA);
      return;
    }
    Add(j, nk.X * FDelta, nk.Y * FDelta);
    FOut.push_back(FSource[j]);
    Add(j, nj.X * FDelta, nj.Y * FDelta);
  }

  void Mitre(size_t j, const TNormal& nk, const TNormal& nj, double r) {
    const double q = FDelta / r;
    Add(j, (nk.X + nj.X) * q, (nk.Y + nj.Y) * q);
  }

  void Square(size_t j, const TNormal& nk, const TNormal& nj, double sinA, double cosA) {
    const double dx = std::tan(std::atan2(sinA, cosA) / 4);
    Add(j, FDelta * (nk.X - nk.Y * dx), FDelta * (nk.Y + nk.X * dx));
    Add(j, FDelta * (nj.X + nj.Y * dx), FDelta * (nj.Y - nj.X * dx));
  }

  const cl::Path& FSource;
  double FDelta;
  double FMitre;  // ClipperOffset's: the least 1 + cos of a corner that is mitred
  std::vector<TNormal> FNormals;
  std::vector<double> FLengths;
  // Of every concave corner: how far along its edges the overlap of their
  // strips, where the loop lies, reaches; 0 at the others, which have none.
  std::vector<double> FReach;
  cl::Path FOut;
};

}  // namespace

cl::Paths RawOffset(const cl::Paths& paths, double delta, double mitreLimit) {
  cl::Paths out;
  out.reserve(paths.size());
  for (const cl::Path& path : paths) {
    const cl::Path clean = WithoutRepeats(path);
    if (clean.size() < 3) continue;
    out.push_back(TPathOffset(clean, delta, mitreLimit).Offset());
  }
  return out;
}

}  // namespace coppervent
