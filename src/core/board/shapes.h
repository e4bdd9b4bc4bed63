#pragma once
// The selected drawing shapes: eight kinds under one base class. Shapes own
// their points; the net link borrows. Construction, the common operations and
// the list live in shapes.cpp; boxes, swell tests and splitting in shape_geometry.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/mask_side.h"
#include "geometry/bounding_box.h"
#include "geometry/point.h"

namespace coppervent {

class TNet;
class TShapeList;

// The pieces one shape's opening is written as: a shape list of their own,
// never the board's shapes.
using TShapePieces = TShapeList;

enum TShapeType : int8_t {
  stNone = -1,
  stLine = 0,
  stArc = 1,
  stRectangle = 2,
  stFillRect = 3,
  stObround = 4,
  stFillObround = 5,
  stPolyline = 6,
  stPolygon = 7,
};

// "Line", "Arc", ... for 0..7; "None" for anything else.
const char* ShapeTypeName(int AShapeType);

class TShapeBase {
public:
  TShapeBase(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  TShapeBase(const TShapeBase&) = delete;
  TShapeBase& operator=(const TShapeBase&) = delete;
  virtual ~TShapeBase();

  bool IsFilled() const { return GetIsFilled(); }
  bool GetIsFilled() const;
  const std::string& CopperLayer() const { return FCopperLayer; }
  // The side of the board, and so the mask layer, the copper lies on.
  TSolderMaskLayer Side() const { return FSide; }
  void SetSide(TSolderMaskLayer value) { FSide = value; }
  double LineWidth() const { return FLineWidth; }
  void SetLineWidth(double value) { FLineWidth = value; }
  double DefaultLineWidth() const { return FDefaultLineWidth; }
  TNet* Net() const { return FNet; }  // borrowed
  void SetNet(TNet* net) { FNet = net; }
  std::string NetName() const { return GetNetName(); }
  std::string GetNetName() const;
  const TDPointList& Points() const { return FPointList; }
  TShapeType ShapeType() const { return FShapeType; }

  // Copies layer, line width and net (and with WithPoints the points); nothing for null.
  void Assign(const TShapeBase* AShape, bool WithPoints);

  // Whether the shape can take the mask swell; asked for negative swells. The
  // tolerances are those of the board the shape belongs to.
  virtual bool IsCorrect(double ASwell, const TTolerances& tol) const;
  virtual TShapeBoundingBox BoundingBox() const = 0;
  // The shapes of the opening for ASwell; the caller owns the result.
  virtual TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const = 0;

protected:
  TShapeType FShapeType = stNone;

private:
  std::string FCopperLayer;
  TSolderMaskLayer FSide = smlNone;
  double FLineWidth = -1;
  double FDefaultLineWidth = -1;
  TNet* FNet = nullptr;
  TDPointList FPointList;
};

// Owns its shapes. Lists that only borrow shapes are plain std::vector<TShapeBase*>.
class TShapeList {
public:
  TShapeList() = default;
  TShapeList(TShapeList&&) noexcept = default;
  TShapeList& operator=(TShapeList&&) noexcept = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  TShapeBase* operator[](int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  TShapeBase* Add(std::unique_ptr<TShapeBase> shape);
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<std::unique_ptr<TShapeBase>> FItems;
};

class TShapeLine final : public TShapeBase {
public:
  TShapeLine(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;
};

class TShapeArc final : public TShapeBase {
public:
  TShapeArc(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  bool HasCenter() const { return FHasCenter; }
  TDPoint Center() const { return FCenter; }
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;

private:
  void CalculateCenter();
  TDPoint FCenter;
  bool FHasCenter = false;
};

class TShapeRectangle final : public TShapeBase {
public:
  TShapeRectangle(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;
};

class TShapeFillRect final : public TShapeBase {
public:
  TShapeFillRect(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  bool IsCorrect(double ASwell, const TTolerances& tol) const override;
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;
};

class TShapeObround final : public TShapeBase {
public:
  TShapeObround(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  double ObroundWidth() const { return FWidth; }
  double ObroundHeight() const { return FHeight; }
  TDPoint ObroundCentre() const { return FCentre; }
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;

private:
  double FWidth = 0;
  double FHeight = 0;
  TDPoint FCentre;
};

class TShapeFillObround final : public TShapeBase {
public:
  TShapeFillObround(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  bool IsCorrect(double ASwell, const TTolerances& tol) const override;
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;
};

class TShapePolyline final : public TShapeBase {
public:
  TShapePolyline(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;
};

class TShapePolygon final : public TShapeBase {
public:
  TShapePolygon(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints);
  bool IsCorrect(double ASwell, const TTolerances& tol) const override;
  TShapeBoundingBox BoundingBox() const override;
  TShapePieces SplitToShapes(double ASwell, const TTolerances& tol) const override;
};

}  // namespace coppervent
