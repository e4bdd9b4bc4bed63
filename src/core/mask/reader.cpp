// Reading the exchange file into the board model: the header (units, default
// line widths, copper layers), then every net and every shape. Board faults are
// shown through the user interface and end the load; XML-level faults throw,
// and so does a file that is not well-formed XML although pugixml took it, or
// that declares entities: the board is saved back, so it must be one we can keep.
//
// Only element children count as children: comments, processing instructions
// and stray text between elements are never taken for a net, a trace, a point,
// a copper layer or a shape.
#include "mask/reader.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <exception>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "base/ascii_text.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "board/copper.h"
#include "file/declared_encoding.h"
#include "file/well_formed.h"

namespace coppervent {

namespace {

// The attribute's value without the copy, for the attributes read once per point.
std::string_view AttributeView(const TXmlAttribute& attribute) { return attribute.Value(); }

// Anything at the path, even what cannot be read (a directory, a loop of
// links), is left to the loading, which names what it is.
bool FileExists(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return std::filesystem::exists(status) || (error && error != std::errc::no_such_file_or_directory);
}

void Show(IUserInterface& ui, std::string_view format, std::initializer_list<std::string_view> args) {
  ui.ShowMessage(texts::Format(format, args));
}

// The default line width kinds and the keys each one fills, "Top" key first.
struct TLineWidthKind {
  const char* Element;
  const char* Keys[2];
};
constexpr TLineWidthKind LineWidthKinds[] = {
    {"Silk", {"Top Silk", "Bottom Silk"}},
    {"Assembly", {"Top Assy", "Bottom Assy"}},
    {"CompOutline", {"Top Outline", "Bottom Outline"}},
    {"Courtyard", {"Top Courtyard", "Bottom Courtyard"}},
    {"BoardOutline", {"Board Outline", nullptr}},
};

void ReadLineWidths(TProgramState& state, const TXmlElement& lineWidth) {
  for (const TXmlElement& child : lineWidth.ChildElements()) {
    // The text is taken first, so a child holding elements fails whatever its name.
    const double w = TextToFloat(child.Text(), state.XmlFormatSettings);
    for (const TLineWidthKind& kind : LineWidthKinds) {
      if (std::string_view(child.Name()) != kind.Element) continue;
      for (const char* key : kind.Keys)
        if (key) state.Settings.DefaultLineWidth().Add(key, w);
    }
  }
  state.Settings.DefaultLineWidth().Add("Default", ConvertUnits(uiMm, state.FileUnitsIndex, 0.12));
}

bool ReadCopperLayers(TProgramState& state, const TXmlElement& copperLayers, IUserInterface& ui) {
  const std::vector<TXmlElement> layers = copperLayers.ChildElements();
  state.CopperLayerIds.assign(layers.size(), -1);
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string number = std::to_string(i);
    const TXmlAttribute id = layers[i].Attribute("Id");
    if (!id) {
      Show(ui, texts::CopperLayerNoId, {number});
      return false;
    }
    int32_t value = -1;
    if (!TryIntegerText(id.Value(), value)) value = -1;
    state.CopperLayerIds[i] = value;
    if (value < 0) {
      Show(ui, texts::CopperLayerIncorrectId, {number});
      return false;
    }
  }
  return true;
}

// Lay 0 is always the top copper; the last copper layer id is the bottom.
TSolderMaskLayer MaskLayerOfLay(const TProgramState& state, int32_t lay) {
  if (lay == 0) return smlTop;
  if (!state.CopperLayerIds.empty() && lay == state.CopperLayerIds.back()) return smlBottom;
  return smlNone;
}

// Each point reader shows its own message and returns false on a fault. They
// take the attribute (null when the point lacks it) found by PointAttributes.
bool ReadPointWidth(const TProgramState& state, const std::string& netName, int p,
                    const TXmlAttribute& attribute, double& width, IUserInterface& ui) {
  if (!attribute) {
    Show(ui, texts::PointNoWidth, {netName, std::to_string(p)});
    return false;
  }
  width = TextToFloat(AttributeView(attribute), state.XmlFormatSettings);
  if (std::isnan(width)) {
    Show(ui, texts::PointIncorrectWidth, {netName, std::to_string(p)});
    return false;
  }
  return true;
}

bool ReadPointLay(const TProgramState& state, const std::string& netName, int p, const TXmlAttribute& attribute,
                  int32_t& lay, IUserInterface& ui) {
  if (!attribute) {
    Show(ui, texts::PointNoLay, {netName, std::to_string(p)});
    return false;
  }
  const bool valid = TryIntegerText(AttributeView(attribute), lay) && lay >= 0 &&
                     !state.CopperLayerIds.empty() && lay <= state.CopperLayerIds.back();
  if (!valid) {
    Show(ui, texts::PointIncorrectLay, {netName, std::to_string(p)});
    return false;
  }
  return true;
}

bool ReadPointCoordinate(const TProgramState& state, const std::string& netName, int q,
                         const TXmlAttribute& attribute, const char* attributeName, double& value,
                         IUserInterface& ui) {
  if (!attribute) {
    Show(ui, texts::PointNoAttribute, {netName, std::to_string(q), attributeName});
    return false;
  }
  value = TextToFloat(AttributeView(attribute), state.XmlFormatSettings);
  if (std::isnan(value)) {
    Show(ui, texts::PointIncorrectAttribute, {netName, std::to_string(q), attributeName});
    return false;
  }
  return true;
}

// The attributes a trace point may carry, each the first of its name (as
// node.attribute(name) finds it), gathered in one pass: boards have millions of points.
struct TPointAttributes {
  TXmlAttribute Width, Lay, Arc, Selected, X, Y;
};

TPointAttributes PointAttributes(const TXmlElement& point) {
  TPointAttributes found;
  auto take = [](TXmlAttribute& slot, const TXmlAttribute& attribute) {
    if (!slot) slot = attribute;
  };
  // By the first letter, then the whole name: no length is measured on the way.
  for (TXmlAttribute a = point.FirstAttribute(); a; a = a.Next()) {
    const char* name = a.Name();
    switch (name[0]) {
      case 'X':
        if (name[1] == '\0') take(found.X, a);
        break;
      case 'Y':
        if (name[1] == '\0') take(found.Y, a);
        break;
      case 'W':
        if (std::strcmp(name, "Width") == 0) take(found.Width, a);
        break;
      case 'L':
        if (std::strcmp(name, "Lay") == 0) take(found.Lay, a);
        break;
      case 'A':
        if (std::strcmp(name, "Arc") == 0) take(found.Arc, a);
        break;
      case 'S':
        if (std::strcmp(name, "Selected") == 0) take(found.Selected, a);
        break;
    }
  }
  return found;
}

// One point of a trace with what has been read of it. Consecutive segments
// share a point, so its checks and coordinates are kept for the next one.
struct TTracePoint {
  TXmlElement Node;
  TPointAttributes Attributes;
  bool Checked = false;  // Width and Lay have passed
  double Width = 0;
  int32_t Lay = 0;
  bool Placed = false;  // X and Y have been read
  TDPoint Coordinates;
};

// The points of a trace by number, walked once: a segment looks at most one
// point behind and one ahead of the point it ends at.
class TPointCursor {
public:
  explicit TPointCursor(const TXmlElement& points) : FNext(points.FirstChild()) {}

  // Point q, or null past the trace's last point. q never goes back more than
  // two points behind the furthest point asked for.
  TTracePoint* At(int q) {
    while (FLast < q) {
      if (!FNext) return nullptr;
      ++FLast;
      FWindow[Slot(FLast)] = TTracePoint();
      FWindow[Slot(FLast)].Node = FNext;
      FWindow[Slot(FLast)].Attributes = PointAttributes(FNext);
      FNext = FNext.Next();
    }
    return &FWindow[Slot(q)];
  }

private:
  static size_t Slot(int q) { return static_cast<size_t>(q) % 3; }
  TTracePoint FWindow[3];
  int FLast = -1;
  TXmlElement FNext;
};

// Width and Lay of point p, once per point.
bool CheckPoint(const TProgramState& state, const std::string& name, int p, TTracePoint& point, IUserInterface& ui) {
  if (point.Checked) return true;
  point.Checked = ReadPointWidth(state, name, p, point.Attributes.Width, point.Width, ui) &&
                  ReadPointLay(state, name, p, point.Attributes.Lay, point.Lay, ui);
  return point.Checked;
}

// X and Y of point q, once per point; both are judged before giving up, so both faults are shown.
bool PlacePoint(const TProgramState& state, const std::string& name, int q, TTracePoint& point, IUserInterface& ui) {
  if (point.Placed) return true;
  const bool hasX = ReadPointCoordinate(state, name, q, point.Attributes.X, "X", point.Coordinates.x, ui);
  const bool hasY = ReadPointCoordinate(state, name, q, point.Attributes.Y, "Y", point.Coordinates.y, ui);
  point.Placed = hasX && hasY;
  return point.Placed;
}

// One trace of a net: consecutive points make straight segments, a point marked
// Arc="Y" is the middle of an arc from the point before it to the point after
// it. The trace joins the net only when it is complete, so the net's counters hold.
bool ReadTrace(const TProgramState& state, bool& hasSelection, TNet& net, const TXmlElement& traceNode,
               IUserInterface& ui) {
  const std::string& name = net.Name();
  const TXmlElement pointsNode = traceNode.FirstChild("Points");
  TPointCursor points(pointsNode);
  if (!points.At(0)) return true;

  const bool traceSelected = AttributeView(traceNode.Attribute("Selected")) == "Y";
  auto trace = std::make_unique<TNetTrace>();
  trace->SetSelected(traceSelected);
  // Room for a segment per point but the first, at once: a list grown step by
  // step is copied each time and, on a long trace, held twice while it grows.
  size_t pointCount = 0;
  for (TXmlElement point = pointsNode.FirstChild(); point; point = point.Next()) ++pointCount;
  trace->ReserveSegments(pointCount - 1);
  if (traceSelected) hasSelection = true;

  for (int p = 1; TTracePoint* end = points.At(p);) {
    if (!CheckPoint(state, name, p, *end, ui)) return false;
    const bool arc = AttributeView(end->Attributes.Arc) == "Y";
    const bool selected = AttributeView(end->Attributes.Selected) == "Y";
    // The start point must be valid too, though its values belong to the segment before.
    if (!CheckPoint(state, name, p - 1, *points.At(p - 1), ui)) return false;
    if (selected) hasSelection = true;

    auto segment = std::make_unique<TLineSegment>();
    segment->SetArc(arc);
    segment->SetSelected(selected);
    segment->SetWidth(end->Width);
    segment->SetLayer(MaskLayerOfLay(state, end->Lay));
    const int last = arc ? p + 1 : p;
    for (int q = p - 1; q <= last; ++q) {
      TTracePoint* point = points.At(q);
      if (!point)
        throw EListIndexError(texts::Format(texts::ArcWithoutEnd, {name, std::to_string(p), std::to_string(q)}));
      if (!PlacePoint(state, name, q, *point, ui)) return false;
      segment->AppendPoint(point->Coordinates);
    }
    trace->AppendSegment(std::move(segment));
    p = last + 1;
  }
  net.AppendTrace(std::move(trace));
  return true;
}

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

// ReadNet into a given list, with the net's name decoded from the file's
// declared encoding. state gives the settings and copper layers only.
bool ReadNetIn(const TProgramState& state, TNetList& into, bool& hasSelection, const TXmlElement& node, int n,
               const TDeclaredEncoding* encoding, IUserInterface& ui) {
  const std::string number = std::to_string(n);
  if (!node.HasChildElements()) {
    Show(ui, texts::NetNoChildNodes, {number});
    return false;
  }
  const TXmlElement nameNode = node.FirstChild("Name");
  if (!nameNode) {
    Show(ui, texts::NetNoName, {number});
    return false;
  }
  std::string name = nameNode.Text();
  if (encoding && !encoding->Name().empty() && !encoding->ElementTextAsUtf8(nameNode, name)) {
    Show(ui, texts::NetNameNotInEncoding, {number, encoding->Name()});
    return false;
  }
  if (name.empty()) {
    Show(ui, texts::NetIncorrectName, {number});
    return false;
  }
  int32_t id = -1;
  if (!TryIntegerText(node.AttributeText("Id"), id)) id = -1;

  const TXmlElement traces = node.FirstChild("Traces");
  if (!traces.HasChildElements()) return true;  // a net without traces is left out

  auto net = std::make_unique<TNet>(id, std::move(name));
  for (TXmlElement trace = traces.FirstChild(); trace; trace = trace.Next())
    if (!ReadTrace(state, hasSelection, *net, trace, ui)) return false;
  into.AppendNet(std::move(net));
  return true;
}

// A file we may not read or keep: not well-formed, or with entity declarations.
void RefuseFault(const TXmlDocument& document, const std::optional<TXmlFault>& fault) {
  if (!fault) return;
  throw EXmlError(texts::Format(fault->Unsupported ? texts::NotSupported : texts::NotWellFormed,
                                {document.FileName(), std::to_string(fault->Line), std::to_string(fault->Column),
                                 fault->What}));
}

// Keeps messages until it is known whether they are the ones to show: a file
// that is not well-formed is refused as such, whatever its reading found, and
// a fault early in the file outranks one found later on another thread.
class THeldMessages final : public IUserInterface {
public:
  explicit THeldMessages(IUserInterface& ui) : FUi(ui) {}
  void ShowMessage(const std::string& text) override { FMessages.push_back(text); }
  bool AskToContinue(const TWarningRows& rows) override { return FUi.AskToContinue(rows); }
  bool AskToWriteConflicts(const TConflictRows& rows) override { return FUi.AskToWriteConflicts(rows); }
  void Release() {
    for (const std::string& text : FMessages) FUi.ShowMessage(text);
    FMessages.clear();
  }

private:
  IUserInterface& FUi;
  std::vector<std::string> FMessages;
};

// Below this many nets a second thread costs more than it saves.
constexpr size_t NetsForTwoThreads = 2000;

bool ReadNetRange(const TProgramState& state, TNetList& into, bool& hasSelection,
                  const std::vector<TXmlElement>& nets, size_t from, size_t to, const TDeclaredEncoding& encoding,
                  IUserInterface& ui) {
  for (size_t k = from; k < to; ++k)
    if (!ReadNetIn(state, into, hasSelection, nets[k], static_cast<int>(k + 1), &encoding, ui)) return false;
  return true;
}

// The nets in file order. On a large board the second half is read on a thread
// of its own into a list of its own, appended after the first half; a fault in
// the first half is the one shown, as when the file is read from the start.
bool ReadNets(TProgramState& state, const TXmlElement& netsNode, const TDeclaredEncoding& encoding,
              IUserInterface& ui) {
  const std::vector<TXmlElement> nets = netsNode.ChildElements();
  const size_t half = nets.size() < NetsForTwoThreads ? nets.size() : nets.size() / 2;

  TNetList secondNets;
  bool secondSelection = false;
  THeldMessages secondMessages(ui);
  // Declared after what it fills, so that it is waited for before they go.
  std::future<bool> second;
  if (half < nets.size()) {
    second = std::async(std::launch::async, [&] {
      // A converter of its own: a converter keeps state between calls.
      const TDeclaredEncoding own(state.XmlDocument.Bytes(), state.SourceFileName);
      return ReadNetRange(state, secondNets, secondSelection, nets, half, nets.size(), own, secondMessages);
    });
  }
  const bool first = ReadNetRange(state, state.NetList, state.HasSelection, nets, 0, half, encoding, ui);
  if (!second.valid()) return first;
  bool secondRead = false;
  std::exception_ptr secondFailure;
  try {
    secondRead = second.get();
  } catch (...) {
    secondFailure = std::current_exception();
  }
  if (!first) return false;
  if (secondFailure) std::rethrow_exception(secondFailure);
  if (!secondRead) {
    secondMessages.Release();
    return false;
  }
  state.NetList.AppendNets(std::move(secondNets));
  if (secondSelection) state.HasSelection = true;
  return true;
}

// Adds the shape element at that position to the board's copper when it is a
// signal shape on the top or bottom copper. listed is what ShapeList took for it
// (null when nothing).
void ReadCopperShape(TProgramState& state, const TXmlElement& node, int index, const TShapeBase* listed) {
  // A selected shape was just read by the same rules: copied, its points are
  // not read from the text a second time.
  std::unique_ptr<TShapeBase> shape = listed ? CopySignalShape(*listed) : ReadSignalShape(state, node);
  if (!shape) return;
  state.BoardCopper.Shapes.push_back(TCopperShape{index, std::move(shape), listed});
}

// The board from the parsed tree: header, nets, shapes.
bool ReadParsedBoard(TProgramState& state, IUserInterface& ui) {
  const TDeclaredEncoding encoding(state.XmlDocument.Bytes(), state.SourceFileName);
  const TXmlElement source = state.XmlDocument.Top().FirstChild("Source");
  if (!source) {
    Show(ui, texts::NoRootElement, {});
    return false;
  }
  const TXmlAttribute units = source.Attribute("Units");
  if (!units) {
    Show(ui, texts::NoUnitsAttribute, {});
    return false;
  }
  state.SourceUnits = AsciiLowerCase(units.Value());
  const int unitIndex = UnitIndexOf(state.SourceUnits);
  if (unitIndex < 0) {
    Show(ui, texts::IncorrectUnits, {});
    return false;
  }
  state.FileUnitsIndex = unitIndex;
  state.SwellUnitsIndex = unitIndex;
  // Always from the millimetre values, so a second load never converts twice.
  SetTolerancesForUnits(state.FileUnitsIndex);

  if (!source.HasChildElements()) {
    Show(ui, texts::NoSourceChildren, {});
    return false;
  }
  const TXmlElement board = source.FirstChild("Board");
  if (!board) {
    Show(ui, texts::NoBoardNode, {});
    return false;
  }
  if (!board.HasChildElements()) {
    Show(ui, texts::NoBoardChildren, {});
    return false;
  }
  const TXmlElement settings = board.FirstChild("Settings");
  if (!settings) {
    Show(ui, texts::NoSettingsNode, {});
    return false;
  }
  const TXmlElement lineWidth = settings.FirstChild("LineWidth");
  if (!lineWidth) {
    Show(ui, texts::NoLineWidthNode, {});
    return false;
  }
  ReadLineWidths(state, lineWidth);

  const TXmlElement copperLayers = board.FirstChild("CopperLayers");
  if (!copperLayers.HasChildElements()) {
    Show(ui, texts::NoCopperLayersNode, {});
    return false;
  }
  if (!ReadCopperLayers(state, copperLayers, ui)) return false;

  const TXmlElement nets = board.FirstChild("Nets");
  if (!nets) {
    Show(ui, texts::NothingSelected, {});
    return false;
  }
  if (!ReadNets(state, nets, encoding, ui)) return false;
  if (const TXmlElement shapes = board.FirstChild("Shapes")) {
    int index = 0;
    for (TXmlElement shape = shapes.FirstChild(); shape; shape = shape.Next())
      ReadCopperShape(state, shape, index++, ReadShape(state, shape));
  }
  return true;
}

}  // namespace

bool ReadNet(TProgramState& state, const TXmlElement& node, int n, IUserInterface& ui) {
  return ReadNetIn(state, state.NetList, state.HasSelection, node, n, nullptr, ui);
}

TShapeBase* ReadShape(TProgramState& state, const TXmlElement& node) {
  // A missing attribute reads as "", which never matches.
  if (node.AttributeText("Selected") != "Y") return nullptr;
  std::unique_ptr<TShapeBase> shape = ReadSignalShape(state, node);
  if (!shape) return nullptr;
  state.HasSelection = true;
  return state.ShapeList.Add(std::move(shape));
}

std::unique_ptr<TShapeBase> ReadSignalShape(const TProgramState& state, const TXmlElement& node) {
  if (node.AttributeText("AllLayers") != "N") return nullptr;
  if (node.AttributeText("Layer") != "Signal/Plane") return nullptr;

  int32_t layId = -1;
  if (!TryIntegerText(node.AttributeText("LayId"), layId) || layId < 0) return nullptr;
  if (state.CopperLayerIds.empty()) return nullptr;
  std::string copperLayer;
  std::string maskKey;
  if (layId == state.CopperLayerIds.front()) {
    copperLayer = "Top";
    maskKey = MaskLayerName(smlTop);
  } else if (layId == state.CopperLayerIds.back()) {
    copperLayer = "Bottom";
    maskKey = MaskLayerName(smlBottom);
  } else {
    return nullptr;
  }

  double maskDefault = 0;
  if (!state.Settings.DefaultLineWidth().TryGetValue(maskKey, maskDefault))
    maskDefault = state.Settings.DefaultLineWidth().Item("Default");

  double width = -1;
  if (const TXmlAttribute lineWidth = node.Attribute("LineWidth"))
    width = TextToFloat(lineWidth.Value(), state.XmlFormatSettings);

  TNet* net = nullptr;
  int32_t netId = -1;
  if (TryIntegerText(node.AttributeText("NetId"), netId) && netId >= 0)
    net = state.NetList.GetIdItem(netId);

  const TXmlAttribute type = node.Attribute("Type");
  if (!type) return nullptr;
  const TXmlElement pointsNode = node.FirstChild("Points");
  if (!pointsNode.HasChildElements()) return nullptr;

  TDPointList points;
  for (TXmlElement point = pointsNode.FirstChild(); point; point = point.Next()) {
    if (std::strcmp(point.Name(), "Point") != 0) continue;
    const TXmlAttribute x = point.Attribute("X");
    const TXmlAttribute y = point.Attribute("Y");
    if (!x || !y) continue;
    points.Add(TDPoint(TextToFloat(x.Value(), state.XmlFormatSettings),
                       TextToFloat(y.Value(), state.XmlFormatSettings)));
  }

  std::unique_ptr<TShapeBase> shape = CreateShape(type.Value(), points.Count(), copperLayer, maskDefault, points);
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

bool LoadExchangeFile(TProgramState& state, const std::string& firstArgument, IUserInterface& ui) {
  state.SourceFileName = firstArgument;
  if (state.SourceFileName.empty()) {
    Show(ui, texts::NoFilePath, {});
    return false;
  }
  if (!FileExists(state.SourceFileName)) {
    Show(ui, texts::FileNotExists, {state.SourceFileName});
    return false;
  }
  state.XmlDocument.LoadFromFile(state.SourceFileName);
  state.MaskShapesInFile.Read(state.XmlDocument.Top().FirstChild("Source").FirstChild("Board").FirstChild("Shapes"));
  // The walk for faults and the reading only look at the parsed tree and the
  // bytes, so they go on at once.
  auto fault = std::async(std::launch::async,
                          [&document = std::as_const(state.XmlDocument)] { return document.FindFault(); });
  THeldMessages held(ui);
  bool read = false;
  std::exception_ptr failure;
  try {
    read = ReadParsedBoard(state, held);
  } catch (...) {
    failure = std::current_exception();
  }
  RefuseFault(state.XmlDocument, fault.get());
  if (failure) std::rethrow_exception(failure);
  held.Release();
  return read;
}

}  // namespace coppervent
