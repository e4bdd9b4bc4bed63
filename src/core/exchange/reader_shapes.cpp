// The shapes of the exchange file: the selected signal shapes go into
// ShapeList, every signal shape on the top or bottom copper into BoardCopper.
#include <cstring>
#include <string>

#include "base/number_text.h"
#include "exchange/reader.h"
#include "exchange/reader_steps.h"

namespace coppervent {

namespace {

std::unique_ptr<TShapeBase> CreateShape(std::string_view type, int pointCount, const std::string& copperLayer,
                                        double maskDefault, const TDPointList& points) {
  if (type == "Line" && pointCount == 2) return std::make_unique<TShapeLine>(copperLayer, maskDefault, points);
  if (type == "Arc" && pointCount == 3) return std::make_unique<TShapeArc>(copperLayer, maskDefault, points);
  if (type == "Rectangle" && pointCount == 2)
    return std::make_unique<TShapeRectangle>(copperLayer, maskDefault, points);
  if (type == "FillRect" && pointCount == 2) return std::make_unique<TShapeFillRect>(copperLayer, -1, points);
  if (type == "Obround" && pointCount == 2) return std::make_unique<TShapeObround>(copperLayer, maskDefault, points);
  if (type == "FillObround" && pointCount == 2)
    return std::make_unique<TShapeFillObround>(copperLayer, -1, points);
  if (type == "Polyline" && pointCount >= 3)
    return std::make_unique<TShapePolyline>(copperLayer, maskDefault, points);
  if (type == "Polyline" && pointCount == 2) return std::make_unique<TShapeLine>(copperLayer, maskDefault, points);
  if (type == "Polygon" && pointCount >= 2) return std::make_unique<TShapePolygon>(copperLayer, -1, points);
  return nullptr;
}

// The side of the shape's LayId: the first copper layer is the top, the last
// the bottom; smlNone for an inner layer or no layer at all.
TSolderMaskLayer SideOfShape(const TBoard& board, const TXmlElement& node) {
  int32_t layId = -1;
  if (!TryIntegerText(node.AttributeText("LayId"), layId) || layId < 0) return smlNone;
  if (board.CopperLayerIds.empty()) return smlNone;
  if (layId == board.CopperLayerIds.front()) return smlTop;
  if (layId == board.CopperLayerIds.back()) return smlBottom;
  return smlNone;
}

// The default line width of the side's mask layer, else the board's default.
double MaskDefaultWidth(const TBoard& board, TSolderMaskLayer side) {
  double maskDefault = 0;
  if (!board.Settings.DefaultLineWidth().TryGetValue(std::string(MaskLayerName(side)), maskDefault))
    maskDefault = board.Settings.DefaultLineWidth().Item("Default");
  return maskDefault;
}

// The Point children that have both X and Y; the others are passed over.
TDPointList ShapePoints(const TXmlElement& pointsNode) {
  TDPointList points;
  for (TXmlElement point = pointsNode.FirstChild(); point; point = point.Next()) {
    if (std::strcmp(point.Name(), "Point") != 0) continue;
    const TXmlAttribute x = point.Attribute("X");
    const TXmlAttribute y = point.Attribute("Y");
    if (!x || !y) continue;
    points.Add(TDPoint(TextToFloat(x.Value(), FileNumbers),
                       TextToFloat(y.Value(), FileNumbers)));
  }
  return points;
}

// Adds the shape element at that position to the board's copper when it is a
// signal shape on the top or bottom copper. listed is what ShapeList took for it
// (null when nothing).
void ReadCopperShape(TBoard& board, const TXmlElement& node, int index, const TShapeBase* listed) {
  // A selected shape was just read by the same rules: copied, its points are
  // not read from the text a second time.
  std::unique_ptr<TShapeBase> shape = listed ? CopySignalShape(*listed) : ReadSignalShape(board, node);
  if (!shape) return;
  board.BoardCopper.Shapes.push_back(TCopperShape{index, std::move(shape), listed});
}

}  // namespace

namespace reader_detail {

void TBoardReader::ReadShapes() {
  FProgress.StopIfCancelled();
  const TXmlElement shapes = FBoardNode.FirstChild("Shapes");  // none when the board has no Shapes
  int index = 0;
  for (TXmlElement shape = shapes.FirstChild(); shape; shape = shape.Next())
    ReadCopperShape(FBoard, shape, index++, ReadShape(FBoard, shape));
}

}  // namespace reader_detail

TShapeBase* ReadShape(TBoard& board, const TXmlElement& node) {
  // A missing attribute reads as "", which never matches.
  if (node.AttributeText("Selected") != "Y") return nullptr;
  std::unique_ptr<TShapeBase> shape = ReadSignalShape(board, node);
  if (!shape) return nullptr;
  board.HasSelection = true;
  return board.ShapeList.Add(std::move(shape));
}

std::unique_ptr<TShapeBase> ReadSignalShape(const TBoard& board, const TXmlElement& node) {
  if (node.AttributeText("AllLayers") != "N") return nullptr;
  if (node.AttributeText("Layer") != "Signal/Plane") return nullptr;
  const TSolderMaskLayer side = SideOfShape(board, node);
  if (side == smlNone) return nullptr;
  const double maskDefault = MaskDefaultWidth(board, side);

  double width = -1;
  if (const TXmlAttribute lineWidth = node.Attribute("LineWidth"))
    width = TextToFloat(lineWidth.Value(), FileNumbers);

  TNet* net = nullptr;
  int32_t netId = -1;
  if (TryIntegerText(node.AttributeText("NetId"), netId) && netId >= 0)
    net = board.NetList.GetIdItem(netId);

  const TXmlAttribute type = node.Attribute("Type");
  if (!type) return nullptr;
  const TXmlElement pointsNode = node.FirstChild("Points");
  if (!pointsNode.HasChildElements()) return nullptr;

  const TDPointList points = ShapePoints(pointsNode);
  std::unique_ptr<TShapeBase> shape =
      CreateShape(type.Value(), points.Count(), std::string(CopperLayerName(side)), maskDefault, points);
  if (!shape) return nullptr;
  shape->SetLineWidth(width);
  shape->SetNet(net);
  return shape;
}

std::unique_ptr<TShapeBase> CopySignalShape(const TShapeBase& shape) {
  std::unique_ptr<TShapeBase> copy = CreateShape(ShapeTypeName(shape.ShapeType()), shape.Points().Count(),
                                                 shape.CopperLayer(), shape.DefaultLineWidth(), shape.Points());
  if (copy) copy->Assign(&shape, false);
  return copy;
}

}  // namespace coppervent
