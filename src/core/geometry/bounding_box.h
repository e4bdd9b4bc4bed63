#pragma once
// The axis-parallel box of the shapes' defining points.
#include "geometry/point.h"

namespace coppervent {

// Axis-parallel box; Top is the greatest y (y grows upwards).
struct TShapeBoundingBox {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;

  static TShapeBoundingBox Create(double L, double T, double R, double B);
  void CheckCoords();
  TDPoint LeftTop() const;
  TDPoint RightBottom() const;
  TDPoint Centre() const;
  double Width();   // reorders the box first
  double Height();  // reorders the box first
  void Merge(const TShapeBoundingBox& Other);
  TShapeBoundingBox Merged(const TShapeBoundingBox& Other) const;
  void Inflate(double dx, double dy);
};

}  // namespace coppervent
