// The nets of the exchange file: each net's name and traces, each trace's points
// made into segments. Boards have millions of points, so each point's
// attributes are found in one pass and each point is read once.
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/number_text.h"
#include "exchange/reader.h"
#include "exchange/reader_steps.h"

namespace coppervent {

namespace {

using reader_detail::ShowFault;

// The attribute's value without the copy, for the attributes read once per point.
std::string_view AttributeView(const TXmlAttribute& attribute) { return attribute.Value(); }

// Lay 0 is always the top copper; the last copper layer id is the bottom.
TSolderMaskLayer MaskLayerOfLay(const TBoard& board, int32_t lay) {
  if (lay == 0) return smlTop;
  if (!board.CopperLayerIds.empty() && lay == board.CopperLayerIds.back()) return smlBottom;
  return smlNone;
}

// Each point reader shows its own message and returns false on a fault. They
// take the attribute (null when the point lacks it) found by PointAttributes.
bool ReadPointWidth(const std::string& netName, int p,
                    const TXmlAttribute& attribute, double& width, IMessageSink& ui) {
  if (!attribute) return ShowFault(ui, texts::PointNoWidth, {netName, std::to_string(p)});
  width = TextToFloat(AttributeView(attribute), FileNumbers);
  if (std::isnan(width)) return ShowFault(ui, texts::PointIncorrectWidth, {netName, std::to_string(p)});
  return true;
}

bool ReadPointLay(const TBoard& board, const std::string& netName, int p, const TXmlAttribute& attribute,
                  int32_t& lay, IMessageSink& ui) {
  if (!attribute) return ShowFault(ui, texts::PointNoLay, {netName, std::to_string(p)});
  const bool valid = TryIntegerText(AttributeView(attribute), lay) && lay >= 0 &&
                     !board.CopperLayerIds.empty() && lay <= board.CopperLayerIds.back();
  if (!valid) return ShowFault(ui, texts::PointIncorrectLay, {netName, std::to_string(p)});
  return true;
}

bool ReadPointCoordinate(const std::string& netName, int q,
                         const TXmlAttribute& attribute, const char* attributeName, double& value,
                         IMessageSink& ui) {
  if (!attribute) return ShowFault(ui, texts::PointNoAttribute, {netName, std::to_string(q), attributeName});
  value = TextToFloat(AttributeView(attribute), FileNumbers);
  if (std::isnan(value))
    return ShowFault(ui, texts::PointIncorrectAttribute, {netName, std::to_string(q), attributeName});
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
bool CheckPoint(const TBoard& board, const std::string& name, int p, TTracePoint& point, IMessageSink& ui) {
  if (point.Checked) return true;
  point.Checked = ReadPointWidth(name, p, point.Attributes.Width, point.Width, ui) &&
                  ReadPointLay(board, name, p, point.Attributes.Lay, point.Lay, ui);
  return point.Checked;
}

// X and Y of point q, once per point; both are judged before giving up, so both faults are shown.
bool PlacePoint(const std::string& name, int q, TTracePoint& point, IMessageSink& ui) {
  if (point.Placed) return true;
  const bool hasX = ReadPointCoordinate(name, q, point.Attributes.X, "X", point.Coordinates.x, ui);
  const bool hasY = ReadPointCoordinate(name, q, point.Attributes.Y, "Y", point.Coordinates.y, ui);
  point.Placed = hasX && hasY;
  return point.Placed;
}

// A trace of as many points, with room for a segment per point but the first,
// at once: a list grown step by step is copied each time and, on a long trace,
// held twice while it grows.
std::unique_ptr<TNetTrace> NewTrace(bool selected, const TXmlElement& pointsNode) {
  auto trace = std::make_unique<TNetTrace>();
  trace->SetSelected(selected);
  size_t pointCount = 0;
  for (TXmlElement point = pointsNode.FirstChild(); point; point = point.Next()) ++pointCount;
  trace->ReserveSegments(pointCount - 1);
  return trace;
}

// One trace of a net: consecutive points make straight segments, a point marked
// Arc="Y" is the middle of an arc from the point before it to the point after
// it. The trace joins the net only when it is complete, so the net's counters hold.
bool ReadTrace(const TBoard& board, bool& hasSelection, TNet& net, const TXmlElement& traceNode,
               IMessageSink& ui) {
  const std::string& name = net.Name();
  const TXmlElement pointsNode = traceNode.FirstChild("Points");
  TPointCursor points(pointsNode);
  if (!points.At(0)) return true;

  const bool traceSelected = AttributeView(traceNode.Attribute("Selected")) == "Y";
  std::unique_ptr<TNetTrace> trace = NewTrace(traceSelected, pointsNode);
  if (traceSelected) hasSelection = true;

  for (int p = 1; TTracePoint* end = points.At(p);) {
    if (!CheckPoint(board, name, p, *end, ui)) return false;
    const bool arc = AttributeView(end->Attributes.Arc) == "Y";
    const bool selected = AttributeView(end->Attributes.Selected) == "Y";
    // The start point must be valid too, though its values belong to the segment before.
    if (!CheckPoint(board, name, p - 1, *points.At(p - 1), ui)) return false;
    if (selected) hasSelection = true;

    auto segment = std::make_unique<TLineSegment>();
    segment->SetArc(arc);
    segment->SetSelected(selected);
    segment->SetWidth(end->Width);
    segment->SetSide(MaskLayerOfLay(board, end->Lay));
    const int last = arc ? p + 1 : p;
    for (int q = p - 1; q <= last; ++q) {
      TTracePoint* point = points.At(q);
      if (!point)
        throw EListIndexError(texts::Format(texts::ArcWithoutEnd, {name, std::to_string(p), std::to_string(q)}));
      if (!PlacePoint(name, q, *point, ui)) return false;
      segment->AppendPoint(point->Coordinates);
    }
    trace->AppendSegment(std::move(segment));
    p = last + 1;
  }
  net.AppendTrace(std::move(trace));
  return true;
}

// ReadNet into a given list, with the net's name decoded from the file's
// declared encoding. board gives the settings and copper layers only.
bool ReadNetIn(const TBoard& board, TNetList& into, bool& hasSelection, const TXmlElement& node, int n,
               const TDeclaredEncoding* encoding, IMessageSink& ui) {
  const std::string number = std::to_string(n);
  if (!node.HasChildElements()) return ShowFault(ui, texts::NetNoChildNodes, {number});
  const TXmlElement nameNode = node.FirstChild("Name");
  if (!nameNode) return ShowFault(ui, texts::NetNoName, {number});
  std::string name = nameNode.Text();
  if (encoding && !encoding->Name().empty() && !encoding->ElementTextAsUtf8(nameNode, name))
    return ShowFault(ui, texts::NetNameNotInEncoding, {number, encoding->Name()});
  if (name.empty()) return ShowFault(ui, texts::NetIncorrectName, {number});
  int32_t id = -1;
  if (!TryIntegerText(node.AttributeText("Id"), id)) id = -1;

  const TXmlElement traces = node.FirstChild("Traces");
  if (!traces.HasChildElements()) return true;  // a net without traces is left out

  auto net = std::make_unique<TNet>(id, std::move(name));
  for (TXmlElement trace = traces.FirstChild(); trace; trace = trace.Next())
    if (!ReadTrace(board, hasSelection, *net, trace, ui)) return false;
  into.AppendNet(std::move(net));
  return true;
}

bool ReadNetRange(const TBoard& board, TProgress& progress, TNetList& into, bool& hasSelection,
                  const std::vector<TXmlElement>& nets, size_t from, size_t to, const TDeclaredEncoding& encoding,
                  IMessageSink& ui) {
  for (size_t k = from; k < to; ++k) {
    progress.StopIfCancelled();
    if (!ReadNetIn(board, into, hasSelection, nets[k], static_cast<int>(k + 1), &encoding, ui)) return false;
    progress.AddNetRead();
  }
  return true;
}

// Below this many nets a second thread costs more than it saves.
constexpr size_t NetsForTwoThreads = 2000;

// The second half of a large board's nets, read on a thread of its own into a
// list of its own while the first half is read, and appended after it.
class TSecondHalf {
public:
  // The nets from that one on; nothing is read when it is past the last net.
  // Everything given is borrowed, and the thread fills this object itself:
  // it stays where it is until the thread is done.
  TSecondHalf(const TBoard& board, const TBoardDocument& document, TProgress& progress,
              const std::vector<TXmlElement>& nets, size_t from, IMessageSink& ui)
      : FMessages(ui) {
    if (from >= nets.size()) return;
    FReading = std::async(std::launch::async, [this, &board, &document, &progress, &nets, from] {
      // A converter of its own: a converter keeps state between calls.
      const TDeclaredEncoding own(document.XmlDocument.Bytes(), document.SourceFileName);
      return ReadNetRange(board, progress, FNets, FSelection, nets, from, nets.size(), own, FMessages);
    });
  }
  TSecondHalf(const TSecondHalf&) = delete;
  TSecondHalf& operator=(const TSecondHalf&) = delete;

  // Waits for the second half and joins it to the board when both halves were
  // read. A fault in the first half is the one shown, as when the file is read
  // from the start.
  bool JoinAfter(bool firstRead, TBoard& board) {
    if (!FReading.valid()) return firstRead;
    bool secondRead = false;
    std::exception_ptr failure;
    try {
      secondRead = FReading.get();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!firstRead) return false;
    if (failure) std::rethrow_exception(failure);
    if (!secondRead) {
      FMessages.Release();
      return false;
    }
    board.NetList.AppendNets(std::move(FNets));
    if (FSelection) board.HasSelection = true;
    return true;
  }

private:
  TNetList FNets;
  bool FSelection = false;
  reader_detail::THeldMessages FMessages;
  // Declared after what it fills, so that it is waited for before they go.
  std::future<bool> FReading;
};

}  // namespace

namespace reader_detail {

bool TBoardReader::ReadNets() {
  const TXmlElement netsNode = FBoardNode.FirstChild("Nets");
  if (!netsNode) return ShowFault(FUi, texts::NothingSelected);
  const std::vector<TXmlElement> nets = netsNode.ChildElements();
  FProgress.SetParsed(nets.size());
  const size_t half = nets.size() < NetsForTwoThreads ? nets.size() : nets.size() / 2;
  TSecondHalf second(FBoard, FDocument, FProgress, nets, half, FUi);
  const bool first =
      ReadNetRange(FBoard, FProgress, FBoard.NetList, FBoard.HasSelection, nets, 0, half, FEncoding, FUi);
  return second.JoinAfter(first, FBoard);
}

}  // namespace reader_detail

bool ReadNet(TBoard& board, const TXmlElement& node, int n, IMessageSink& ui) {
  return ReadNetIn(board, board.NetList, board.HasSelection, node, n, nullptr, ui);
}

}  // namespace coppervent
