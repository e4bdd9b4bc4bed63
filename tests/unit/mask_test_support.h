/*
 * Turns plain value specs into a board in memory and reads new XML back as text. Chain makes
 * segment specs from points, AddNet builds nets from such specs and hands them to the net list,
 * and Segment reaches into a built net.
 */
#pragma once
// Hand-built boards for the check and writer tests: nets of traces of segments
// put together directly, without a file.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "plugin.h"

namespace coppervent::testing {

struct TSeg {
  std::vector<TDPoint> Points;
  double Width = 0.2;
  TSolderMaskLayer Layer = smlTop;
  bool Selected = false;
  bool Arc = false;
};

struct TTraceSpec {
  bool Selected = false;
  std::vector<TSeg> Segments;
};

// Straight segments through consecutive points, all alike.
inline std::vector<TSeg> Chain(const std::vector<TDPoint>& points, double width = 0.2, bool selected = false,
                               TSolderMaskLayer layer = smlTop) {
  std::vector<TSeg> segments;
  // Each point after the first ends a segment, so three points give two segments and fewer than
  // two give none.
  for (size_t i = 1; i < points.size(); ++i) segments.push_back({{points[i - 1], points[i]}, width, layer, selected});
  return segments;
}

inline TNet& AddNet(TNetList& nets, const std::string& name, const std::vector<TTraceSpec>& traces) {
  auto net = std::make_unique<TNet>(nets.Count() + 1, name);
  for (const TTraceSpec& wanted : traces) {
    auto trace = std::make_unique<TNetTrace>();
    // Set apart from the segments' own flags, so a selected trace can hold unselected segments.
    trace->SetSelected(wanted.Selected);
    for (const TSeg& s : wanted.Segments) {
      auto segment = std::make_unique<TLineSegment>();
      for (const TDPoint& p : s.Points) segment->AppendPoint(p);
      segment->SetWidth(s.Width);
      segment->SetLayer(s.Layer);
      segment->SetSelected(s.Selected);
      segment->SetArc(s.Arc);
      trace->AppendSegment(std::move(segment));
    }
    net->AppendTrace(std::move(trace));
  }
  // Bound before the move, which leaves the pointer null; the net object itself stays put when its
  // ownership passes on.
  TNet& result = *net;
  nets.AppendNet(std::move(net));
  return result;
}

inline TLineSegment& Segment(TNet& net, int trace, int segment) {
  return *net.Traces()[static_cast<size_t>(trace)]->Segments()[static_cast<size_t>(segment)];
}

// The new Shape elements, compact.
inline std::string WrittenShapes(TProgramState& state) {
  std::ostringstream out;
  // Raw format adds no indentation or line breaks, so the elements form one compact string.
  for (pugi::xml_node shape : state.XmlDocument.NewShapes().children()) shape.print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace coppervent::testing
