// The run report as JSON. Names from the board may hold anything; text that is
// not UTF-8 is replaced rather than refused, so the report is always written.
#include "run/run_report.h"

#include <nlohmann/json.hpp>

#include "base/number_text.h"

namespace coppervent {

namespace {

using nlohmann::json;

const char* RegionName(TRegion region) {
  switch (region) {
    case riSelectedSegments: return "segments";
    case riSelectedTraces: return "traces";
    case riSelectedNets: return "nets";
    default: return "";
  }
}

// Trace and segment count from 0 within the net and the trace, as the warning
// grid does; a shape counts among the element children of Shapes.
json ItemJson(const TCopperItem& item) {
  json result;
  result["net"] = item.Net ? json(item.Net->Name()) : json(nullptr);
  if (item.IsShape()) {
    result["shape"] = item.Shape;
  } else {
    result["trace"] = item.Trace;
    result["segment"] = item.Segment;
  }
  return result;
}

json PointJson(const TDPoint& p) { return json::array({p.x, p.y}); }

const char* OutcomeName(TReportOutcome outcome) {
  switch (outcome) {
    case TReportOutcome::Written: return "written";
    case TReportOutcome::NothingNew: return "nothing new";
    case TReportOutcome::StoppedLeftOut: return "stopped: left out";
    case TReportOutcome::StoppedConflicts: return "stopped: conflicts";
    case TReportOutcome::Error: break;
  }
  return "error";
}

// A straight run lists every segment it covers, in the order of its points.
json OpeningJson(const TPlannedOpening& opening) {
  json entry{{"item", ItemJson(opening.Item)}, {"layer", MaskLayerName(opening.Side)}};
  if (!opening.Item.IsShape()) {
    json segments = json::array();
    if (opening.JoinedFront >= 0) segments.push_back(opening.JoinedFront);
    segments.push_back(opening.Item.Segment);
    if (opening.JoinedBack >= 0) segments.push_back(opening.JoinedBack);
    entry["segments"] = std::move(segments);
  }
  return entry;
}

json OpeningsJson(const TRunResult& result) {
  json openings = json::array();
  if (result.Plan)
    for (const TPlannedOpening& opening : result.Plan->Openings)
      if (!opening.InFile) openings.push_back(OpeningJson(opening));
  return openings;
}

const char* KindName(TConflictKind kind) { return kind == TConflictKind::Exposes ? "exposes" : "web"; }
const char* SideName(TSolderMaskLayer side) { return side == smlTop ? "top" : "bottom"; }

json ConflictJson(const TConflict& c) {
  return {{"kind", KindName(c.Kind)}, {"side", SideName(c.Side)},        {"item", ItemJson(c.Item)},
          {"other", ItemJson(c.Other)}, {"at", PointJson(c.At)}, {"other_at", PointJson(c.OtherAt)},
          {"gap", c.Gap}};
}

// The openings of earlier runs the save removes, run by run: each with its
// swell and the places its elements had among the children of Shapes.
json ReplacedJson(const TProgramState& state, const TRunResult& result) {
  json replaced = json::array();
  if (!result.Plan || result.Plan->Removed.empty()) return replaced;
  for (const TEarlierRun& run : result.Plan->Earlier) {
    json places = json::array();
    for (const uint32_t shape : run.Shapes) places.push_back(state.Document.MaskShapesInFile.Place(shape));
    replaced.push_back(
        {{"swell", SimplestWithin(run.Swell, run.Tolerance)}, {"count", run.Shapes.size()}, {"places", std::move(places)}});
  }
  return replaced;
}

}  // namespace

std::string RunReportJson(const TProgramState& state, const TRunOptions& options,
                          const TRunResult& result, const TReportEnd& end) {
  json report;
  report["dry_run"] = options.DryRun;
  report["outcome"] = OutcomeName(end.Outcome);
  report["exit_code"] = end.ExitCode;
  report["file"] = state.Document.SourceFileName;
  report["units"] = state.Board.SourceUnits;
  report["region"] = RegionName(state.Choices.Region);
  report["swell"] = state.Choices.Swell;
  report["min_web"] = options.CheckConflicts ? json(MinWebOf(state)) : json(nullptr);
  // Elements, and the items they open: a joined run opens several segments.
  report["written"] = {{"openings", result.Elements()},
                       {"segments", result.SegmentsOpened()},
                       {"shapes", result.ShapesOpened()}};
  report["openings"] = OpeningsJson(result);
  report["already_open"] = result.AlreadyOpen();
  report["replaced"] = ReplacedJson(state, result);
  report["left_out_counts"] = {{"segments", result.ExcludedSegments},
                               {"shapes", result.ExcludedShapes},
                               {"inner_layer_segments", result.InnerLayerSegments}};
  json leftOut = json::array();
  for (const TLeftOut& item : result.LeftOut) leftOut.push_back({{"item", ItemJson(item.Item)}, {"reason", item.Reason}});
  report["left_out"] = std::move(leftOut);
  json conflicts = json::array();
  for (const TConflict& c : result.Conflicts.Pairs()) conflicts.push_back(ConflictJson(c));
  report["conflicts"] = std::move(conflicts);
  json groups = json::array();
  for (const TConflictGroup& group : result.Conflicts.Groups) {
    auto net = [](const TCopperItem& item) { return item.Net ? json(item.Net->Name()) : json(nullptr); };
    groups.push_back({{"kind", KindName(group.Kind)},
                      {"side", SideName(group.Side)},
                      {"net", net(group.Worst.Item)},
                      {"other_net", net(group.Worst.Other)},
                      {"count", group.Count},
                      {"worst", ConflictJson(group.Worst)}});
  }
  report["groups"] = std::move(groups);
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace coppervent
