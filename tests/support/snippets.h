#pragma once
// Exchange-file text, as the host writes it: a board around its nets and
// shapes, a net, a trace and its points, a shape and its points. Every test
// that hands the reader or the run a board builds it here, so two tests' boards
// differ only where their cases do. Numbers are written in their shortest form
// that reads back as the same double; attributes a builder does not know are
// given as written ("Arc=\"Y\""), and so are the faults a test feeds the reader.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace coppervent::testing {

inline std::string Number(double value) {
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

inline std::string Attribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + value + "\"";
}

// Attributes as written, after those a builder sets.
inline std::string More(const std::string& attributes) { return attributes.empty() ? "" : " " + attributes; }

// A point of a shape, or of an opening the writers make.
inline std::string Point(double x, double y) {
  return "<Point" + Attribute("X", Number(x)) + Attribute("Y", Number(y)) + "/>";
}

// The writers' other point element: an arc's points, and the end a run was joined at.
inline std::string Item(double x, double y) {
  return "<Item" + Attribute("X", Number(x)) + Attribute("Y", Number(y)) + "/>";
}

// A point whose attributes are given as written: the ones the reader refuses.
inline std::string PointWith(const std::string& attributes) { return "<Point" + More(attributes) + "/>"; }

// The corners of a box, clockwise from the top left, as the host draws its outlines.
inline std::string BoxPoints(double left, double bottom, double right, double top) {
  return Point(left, top) + Point(right, top) + Point(right, bottom) + Point(left, bottom);
}

// A point of a trace with its width and copper layer; more: "Arc=\"Y\"", "Selected=\"Y\"".
inline std::string TracePoint(double x, double y, double width = 0.2, int lay = 0, const std::string& more = "") {
  return "<Point" + Attribute("X", Number(x)) + Attribute("Y", Number(y)) + Attribute("Width", Number(width)) +
         Attribute("Lay", std::to_string(lay)) + More(more) + "/>";
}

// The same, 0.2 wide on the top copper.
inline std::string TracePoint(double x, double y, const std::string& more) { return TracePoint(x, y, 0.2, 0, more); }

inline std::string Trace(bool selected, const std::string& points) {
  return std::string("<Trace") + (selected ? " Selected=\"Y\"" : "") + "><Points>" + points + "</Points></Trace>";
}

// A trace of one straight segment, 0.2 wide.
inline std::string StraightTrace(bool selected, double x0, double y0, double x1, double y1, int lay = 0) {
  return Trace(selected, TracePoint(x0, y0, 0.2, lay) + TracePoint(x1, y1, 0.2, lay));
}

inline std::string Net(const std::string& name, const std::string& traces, int id = 1) {
  return "<Net" + Attribute("Id", std::to_string(id)) + "><Name>" + name + "</Name><Traces>" + traces +
         "</Traces></Net>";
}

// A shape of the given attributes, as written, around its points.
inline std::string Shape(const std::string& attributes, const std::string& points) {
  return "<Shape" + More(attributes) + "><Points>" + points + "</Points></Shape>";
}

// A shape of the host's on a copper layer, not on all of them; netId < 0: copper without a net.
inline std::string CopperShape(const std::string& type, bool selected, int layId, int netId, const std::string& points,
                               const std::string& more = "") {
  return Shape("Type=\"" + type + "\" Layer=\"Signal/Plane\" LayId=\"" + std::to_string(layId) + "\" AllLayers=\"N\"" +
                   (selected ? " Selected=\"Y\"" : "") + More(more) +
                   (netId >= 0 ? Attribute("NetId", std::to_string(netId)) : ""),
               points);
}

// An opening as the writers make it, its width as they write it; no width, no LineWidth.
inline std::string MaskShape(const std::string& type, const std::string& width, const std::string& points,
                             const std::string& layer = "Top Mask") {
  return Shape(
      "Type=\"" + type + "\"" + (width.empty() ? "" : Attribute("LineWidth", width)) + Attribute("Layer", layer),
      points);
}

// Compact: the whole board on one line. Lines: each part of the board on a
// line of its own (a net's lines are the caller's), for the tests whose
// messages name a line and a column.
enum class TBoardLayout { Compact, Lines };

// What a board holds besides its nets; by default a millimetre board with
// copper layers 0, 1, 2 and 3 (3 is the bottom) and no Shapes element.
struct TBoardParts {
  std::string Declaration = "<?xml version=\"1.0\"?>";
  std::string Units = "mm";
  std::string BoardAttributes{};  // as written, each with its leading blank
  std::string LineWidths{};       // the default widths' elements
  std::vector<int> CopperLayers = {0, 1, 2, 3};
  std::optional<std::string> Shapes{};  // "": an empty Shapes element
  TBoardLayout Layout = TBoardLayout::Compact;
};

inline std::string Board(const std::string& nets, const TBoardParts& parts = {}) {
  const std::string eol = parts.Layout == TBoardLayout::Lines ? "\n" : "";
  std::string layers;
  for (const int id : parts.CopperLayers) layers += "<Layer" + Attribute("Id", std::to_string(id)) + "/>";
  std::string shapes;
  if (parts.Shapes) shapes = (parts.Shapes->empty() ? "<Shapes/>" : "<Shapes>" + *parts.Shapes + "</Shapes>") + eol;
  return parts.Declaration + "\n<Source" + Attribute("Units", parts.Units) + ">" + eol + "<Board" +
         parts.BoardAttributes + ">" + eol + "<Settings>" +
         (parts.LineWidths.empty() ? "<LineWidth/>" : "<LineWidth>" + parts.LineWidths + "</LineWidth>") +
         "</Settings>" + eol + "<CopperLayers>" + layers + "</CopperLayers>" + eol + "<Nets>" + eol + nets + "</Nets>" +
         eol + shapes + "</Board>" + eol + "</Source>\n";
}

}  // namespace coppervent::testing
