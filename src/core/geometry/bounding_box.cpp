#include "geometry/bounding_box.h"

#include <utility>

namespace coppervent {

// Comparisons are strict on purpose: equal values stay where they are.

TShapeBoundingBox TShapeBoundingBox::Create(double L, double T, double R, double B) {
  TShapeBoundingBox box;
  box.Left = L;
  box.Top = T;
  box.Right = R;
  box.Bottom = B;
  box.CheckCoords();
  return box;
}

void TShapeBoundingBox::CheckCoords() {
  if (Left > Right) std::swap(Left, Right);
  if (Bottom > Top) std::swap(Bottom, Top);
}

TDPoint TShapeBoundingBox::LeftTop() const { return {Left, Top}; }
TDPoint TShapeBoundingBox::RightBottom() const { return {Right, Bottom}; }
TDPoint TShapeBoundingBox::Centre() const { return {(Left + Right) * 0.5, (Top + Bottom) * 0.5}; }

double TShapeBoundingBox::Width() {
  CheckCoords();
  return Right - Left;
}

double TShapeBoundingBox::Height() {
  CheckCoords();
  return Top - Bottom;
}

void TShapeBoundingBox::Merge(const TShapeBoundingBox& Other) {
  if (Other.Left < Left) Left = Other.Left;
  if (Other.Right > Right) Right = Other.Right;
  if (Other.Top > Top) Top = Other.Top;
  if (Other.Bottom < Bottom) Bottom = Other.Bottom;
}

TShapeBoundingBox TShapeBoundingBox::Merged(const TShapeBoundingBox& Other) const {
  TShapeBoundingBox box = Create(Left, Top, Right, Bottom);
  box.Merge(Other);
  return box;
}

// A negative amount larger than half the size leaves the box turned inside out;
// that is what the filled shapes' split writes, so no reordering here.
void TShapeBoundingBox::Inflate(double dx, double dy) {
  CheckCoords();
  Left -= dx;
  Right += dx;
  Top += dy;
  Bottom -= dy;
}

}  // namespace coppervent
