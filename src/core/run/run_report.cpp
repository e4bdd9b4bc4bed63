// The run report as JSON. Names from the board may hold anything; text that is
// not UTF-8 is replaced rather than refused, so the report is always written.
#include "run/run_report.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "run/batch_texts.h"

#include "base/number_text.h"

namespace coppervent {

namespace {

using nlohmann::json;

// A value outside the three cases gives an empty string, so the "region" key is still written.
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
  // The keys tell the two sorts of item apart: a shape has "shape", anything else has "trace" and
  // "segment". Copper without a net has a null "net", which a reader can tell from a net whose
  // name is empty.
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

// Error shares the final return with any value outside the enum, so the function gives a usable
// text for every input.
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
  // A negative JoinedFront or JoinedBack means nothing is joined at that end. With segment 4,
  // front 3 and back 5 the list is [3, 4, 5]; with back -1 it is [3, 4]. The item itself still
  // names segment 4.
  if (!opening.Item.IsShape()) {
    json segments = json::array();
    if (opening.JoinedFront >= 0) segments.push_back(opening.JoinedFront);
    segments.push_back(opening.Item.Segment);
    if (opening.JoinedBack >= 0) segments.push_back(opening.JoinedBack);
    entry["segments"] = std::move(segments);
  }
  return entry;
}

// The report's lists that grow with the board are written a batch of entries
// at a time, so that none is held whole as JSON: a board where everything
// overlaps has millions of conflicts. A batch makes its entries on a thread of
// its own, handing each to its output in turn.
using TEntryOutput = std::function<void(const json&)>;
using TBatch = std::function<void(const TEntryOutput&)>;
using TBatchOutput = std::function<void(TBatch)>;
// A list's batches, in order.
using TEntries = std::function<void(const TBatchOutput&)>;

// A member of the report: its value, or its entries one by one.
struct TMember {
  json Value;
  TEntries Entries;
};

// By name: the order nlohmann-json writes an object's members in.
using TMembers = std::map<std::string, TMember>;

TMember ListOf(TEntries entries) { return TMember{json(), std::move(entries)}; }

// Entries in a batch: a few thousand, a megabyte or two of text.
constexpr size_t BatchEntries = 2048;

// The list that entry(i, out) makes for each of the first count items, each
// item giving an entry or none.
template <class TEntry>
TMember ListOf(size_t count, TEntry entry) {
  return ListOf([count, entry](const TBatchOutput& out) {
    for (size_t from = 0; from < count; from += BatchEntries) {
      const size_t to = std::min(count, from + BatchEntries);
      out([from, to, entry](const TEntryOutput& put) {
        for (size_t i = from; i < to; ++i) entry(i, put);
      });
    }
  });
}

TMember OpeningsList(const TRunResult& result) {
  const size_t count = result.Plan ? result.Plan->Openings.size() : 0;
  return ListOf(count, [&result](size_t i, const TEntryOutput& out) {
    const TPlannedOpening& opening = result.Plan->Openings[i];
    if (!opening.InFile) out(OpeningJson(opening));
  });
}

const char* KindName(TConflictKind kind) { return kind == TConflictKind::Exposes ? "exposes" : "web"; }
const char* SideName(TSolderMaskLayer side) { return side == smlTop ? "top" : "bottom"; }

json ConflictJson(const TConflict& c) {
  // nlohmann::json turns a braced list into an object when each element is a pair that starts with
  // a string; an element that breaks this pattern would make the whole value an array.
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

json GroupJson(const TConflictGroup& group) {
  auto net = [](const TCopperItem& item) { return item.Net ? json(item.Net->Name()) : json(nullptr); };
  return {{"kind", KindName(group.Kind)},    {"side", SideName(group.Side)}, {"net", net(group.Worst.Item)},
          {"other_net", net(group.Worst.Other)}, {"count", group.Count},        {"worst", ConflictJson(group.Worst)}};
}

// The pairs by position, as they come back from where they were kept, in
// batches of a few thousand.
TMember ConflictsList(const TConflictGroups& conflicts) {
  return ListOf([&conflicts](const TBatchOutput& out) {
    std::vector<TConflict> pairs;
    const auto send = [&] {
      out([pairs = std::move(pairs)](const TEntryOutput& entry) {
        for (const TConflict& c : pairs) entry(ConflictJson(c));
      });
      pairs.clear();
    };
    conflicts.ForEachPair([&](const TConflict& c) {
      pairs.push_back(c);
      if (pairs.size() == BatchEntries) send();
    });
    if (!pairs.empty()) send();
  });
}

TMembers ReportMembers(const TProgramState& state, const TRunOptions& options, const TRunResult& result,
                       const TReportEnd& end) {
  TMembers report;
  report["dry_run"].Value = options.DryRun;
  report["outcome"].Value = OutcomeName(end.Outcome);
  report["exit_code"].Value = end.ExitCode;
  report["file"].Value = state.Document.SourceFileName;
  report["units"].Value = state.Board.SourceUnits;
  report["region"].Value = RegionName(state.Choices.Region);
  report["swell"].Value = state.Choices.Swell;
  report["min_web"].Value = options.CheckConflicts ? json(MinWebOf(state)) : json(nullptr);
  // Elements, and the items they open: a joined run opens several segments.
  report["written"].Value = {{"openings", result.Elements()},
                             {"segments", result.SegmentsOpened()},
                             {"shapes", result.ShapesOpened()}};
  report["openings"] = OpeningsList(result);
  report["already_open"].Value = result.AlreadyOpen();
  report["replaced"].Value = ReplacedJson(state, result);
  report["left_out_counts"].Value = {{"segments", result.ExcludedSegments},
                                     {"shapes", result.ExcludedShapes},
                                     {"inner_layer_segments", result.InnerLayerSegments}};
  report["left_out"] = ListOf(result.LeftOut.size(), [&result](size_t i, const TEntryOutput& out) {
    const TLeftOut& item = result.LeftOut[i];
    out({{"item", ItemJson(item.Item)}, {"reason", item.Reason}});
  });
  report["conflicts"] = ConflictsList(result.Conflicts);
  report["groups"] = ListOf(result.Conflicts.Groups.size(), [&result](size_t i, const TEntryOutput& out) {
    out(GroupJson(result.Conflicts.Groups[i]));
  });
  return report;
}

// Writes the members as nlohmann-json's dump with an indent of 2 writes the
// object they make, byte for byte, one value at a time.
class TReportWriter {
public:
  explicit TReportWriter(const TReportOutput& put) : FPut(put) {}

  void Write(const TMembers& members) {
    FPut("{\n");
    size_t left = members.size();
    for (const auto& [name, member] : members) {
      FText = "  " + json(name).dump() + ": ";
      FPut(FText);
      if (member.Entries)
        WriteList(member.Entries);
      else
        WriteValue(member.Value, 2);
      FPut(--left > 0 ? ",\n" : "\n");
    }
    FPut("}\n");
  }

private:
  // Threads that make the batches' texts.
  static constexpr size_t BatchThreads = 4;

  // A member's list, its entries one level further in. The batches become
  // their texts on threads of their own; the texts are written in order.
  void WriteList(const TEntries& entries) {
    bool first = true;
    TBatchTexts texts(BatchThreads, [&](const std::string& text) {
      if (text.empty()) return;
      FPut(first ? "[\n    " : ",\n    ");
      first = false;
      FPut(text);
    });
    entries([&](TBatch batch) {
      texts.Give([batch = std::move(batch)](std::string& text) {
        batch([&](const json& entry) {
          if (!text.empty()) text += ",\n    ";
          AppendValue(text, entry, 4);
        });
      });
    });
    texts.Finish();
    FPut(first ? "[]" : "\n  ]");
  }

  void WriteValue(const json& value, size_t indent) {
    FText.clear();
    AppendValue(FText, value, indent);
    FPut(FText);
  }

  // The value as dump writes it at that indent. JSON escapes line breaks
  // within strings, so every one in the text is a break between lines.
  static void AppendValue(std::string& to, const json& value, size_t indent) {
    const std::string text = value.dump(2, ' ', false, json::error_handler_t::replace);
    for (const char c : text) {
      to += c;
      if (c == '\n') to.append(indent, ' ');
    }
  }

  const TReportOutput& FPut;  // borrowed
  std::string FText;
};

}  // namespace

void WriteRunReport(const TProgramState& state, const TRunOptions& options, const TRunResult& result,
                    const TReportEnd& end, const TReportOutput& put) {
  TReportWriter(put).Write(ReportMembers(state, options, result, end));
}

std::string RunReportJson(const TProgramState& state, const TRunOptions& options, const TRunResult& result,
                          const TReportEnd& end) {
  std::string text;
  WriteRunReport(state, options, result, end, [&](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace coppervent
