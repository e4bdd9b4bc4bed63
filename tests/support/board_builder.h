#pragma once
// Boards for tests, two ways: exchange-file text (snippets.h) loaded through
// the reader, and nets of traces of segments put together directly in the
// model, without a file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "choosing.h"
#include "run/program_state.h"
#include "exchange/reader.h"
#include "recording_ui.h"
#include "snippets.h"
#include "temp_folder.h"

namespace coppervent::testing {

// A whole load of the given document from a temporary file.
struct TLoad {
  std::unique_ptr<TProgramState> State = std::make_unique<TProgramState>();
  TRecordingUi Ui;
  bool Ok = false;
};

inline std::unique_ptr<TLoad> LoadText(const std::string& xml) {
  TTempFile file(xml);
  auto load = std::make_unique<TLoad>();
  load->Ok = LoadExchangeFile(load->State->Board, load->State->Document, load->State->Progress, file.Path(), load->Ui);
  return load;
}

struct TSeg {
  std::vector<TDPoint> Points;
  double Width = 0.2;
  TSolderMaskLayer Layer = smlTop;
  bool Selected = false;
  bool Arc = false;
};

// What one trace of a hand-built net holds: its selection flag and its segments.
struct TTraceContents {
  bool Selected = false;
  std::vector<TSeg> Segments;
};

// Straight segments through consecutive points, all alike.
inline std::vector<TSeg> Chain(const std::vector<TDPoint>& points, double width = 0.2, bool selected = false,
                               TSolderMaskLayer layer = smlTop) {
  std::vector<TSeg> segments;
  for (size_t i = 1; i < points.size(); ++i) segments.push_back({{points[i - 1], points[i]}, width, layer, selected});
  return segments;
}

inline TNet& AddNet(TNetList& nets, const std::string& name, const std::vector<TTraceContents>& traces) {
  auto net = std::make_unique<TNet>(nets.Count() + 1, name);
  for (const TTraceContents& wanted : traces) {
    auto trace = std::make_unique<TNetTrace>();
    trace->SetSelected(wanted.Selected);
    for (const TSeg& s : wanted.Segments) {
      auto segment = std::make_unique<TLineSegment>();
      for (const TDPoint& p : s.Points) segment->AppendPoint(p);
      segment->SetWidth(s.Width);
      segment->SetSide(s.Layer);
      segment->SetSelected(s.Selected);
      segment->SetArc(s.Arc);
      trace->AppendSegment(std::move(segment));
    }
    net->AppendTrace(std::move(trace));
  }
  TNet& result = *net;
  nets.AppendNet(std::move(net));
  return result;
}

inline TLineSegment& Segment(TNet& net, int trace, int segment) {
  return *net.Traces()[static_cast<size_t>(trace)]->Segments()[static_cast<size_t>(segment)];
}

// The Shape elements a plan adds, compact.
inline std::string WrittenShapes(const TOpeningPlan& plan) {
  std::string out;
  for (const std::string_view shape : plan.Added) out += shape;
  return out;
}

}  // namespace coppervent::testing
