// Finding earlier runs: the swells they may have had come from the widths of
// the file's stroked mask shapes laid over the region's copper, and from how
// far its filled mask shapes lie from the filled copper; at each such
// swell the run's plan is made again, with the code that writes today, and its
// elements are looked for among the file's mask shapes, every number compared
// as closely as the file writes it.
#include "openings/earlier_runs.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/number_text.h"
#include "board/mask_side.h"
#include "openings/filled_swells.h"
#include "openings/item_opening.h"
#include "openings/opening_plan.h"
#include "openings/swell_check.h"

namespace coppervent {

namespace {

// A mask shape as its text gives it: the text with each number (LineWidth, X,
// Y) left out, the numbers, and what the swell is read from.
struct TShapeForm {
  std::string Skeleton;
  std::vector<double> Numbers;
  double Scale = 0;  // the largest coordinate, by size
  std::string Layer;
  std::string Type;
  std::optional<double> Width;
  std::vector<TDPoint> Points;  // of the Point elements; of the Items when it has none (an arc)
  std::vector<TDPoint> Items;
};

// Texts as the writers print them: every value quoted with '"', none escaped.
TShapeForm FormOf(std::string_view text) {
  TShapeForm form;
  std::string_view tag;
  std::optional<double> x;
  size_t from = 0;
  for (size_t eq = text.find("=\""); eq != std::string_view::npos; eq = text.find("=\"", from)) {
    size_t nameStart = eq;
    while (nameStart > 0 && text[nameStart - 1] != ' ' && text[nameStart - 1] != '<') --nameStart;
    const std::string_view name = text.substr(nameStart, eq - nameStart);
    if (const size_t open = text.rfind('<', nameStart); open != std::string_view::npos)
      tag = text.substr(open + 1, text.find(' ', open) - open - 1);
    const size_t valueEnd = text.find('"', eq + 2);
    if (valueEnd == std::string_view::npos) break;
    const std::string_view value = text.substr(eq + 2, valueEnd - eq - 2);
    form.Skeleton.append(text.substr(from, eq + 2 - from));
    from = valueEnd;
    if (name == "Layer") form.Layer = value;
    if (name == "Type" && form.Type.empty()) form.Type = value;
    if (name != "LineWidth" && name != "X" && name != "Y") {
      form.Skeleton.append(value);
      continue;
    }
    form.Skeleton += '#';
    const double number = TextToFloat(value);
    form.Numbers.push_back(number);
    if (name == "LineWidth") form.Width = number;
    if (name != "LineWidth") form.Scale = std::max(form.Scale, std::abs(number));
    if (name == "X") x = number;
    if (name == "Y" && x) (tag == "Item" ? form.Items : form.Points).push_back({*x, number});
  }
  form.Skeleton.append(text.substr(from));
  if (form.Points.empty()) form.Points.swap(form.Items);
  return form;
}

// How far two numbers the file may have been given for one value of a shape
// of that scale lie apart: the writer keeps 15 significant digits, so they
// differ at most in the last of them; a value near 0 worked out from the
// shape's coordinates is only as close to 0 as their own last digits.
double WrittenTolerance(double a, double b, double scale) {
  return std::max(std::max(std::abs(a), std::abs(b)) * 2e-14, scale * 1e-15);
}

uint64_t Hash(std::string_view text, uint64_t seed) { return XXH3_64bits_withSeed(text.data(), text.size(), seed); }

// What of a form the comparison needs, kept for every mask shape of the file:
// its skeleton by a hash of 64 bits, and its numbers.
struct TKeptForm {
  uint64_t Skeleton = 0;
  double Scale = 0;
  std::vector<double> Numbers;
  TDPoint First;  // the first point, (0, 0) for none

  explicit TKeptForm(TShapeForm&& form)
      : Skeleton(Hash(form.Skeleton, 0)),
        Scale(form.Scale),
        Numbers(std::move(form.Numbers)),
        First(form.Points.empty() ? TDPoint{} : form.Points.front()) {}
};

bool SameForm(const TKeptForm& a, const TKeptForm& b) {
  if (a.Skeleton != b.Skeleton || a.Numbers.size() != b.Numbers.size()) return false;
  const double scale = std::max(a.Scale, b.Scale);
  for (size_t i = 0; i < a.Numbers.size(); ++i)
    if (std::abs(a.Numbers[i] - b.Numbers[i]) > WrittenTolerance(a.Numbers[i], b.Numbers[i], scale)) return false;
  return true;
}

// The copper a stroked opening lies on, by its side and the points the
// opening is drawn through (which no swell changes): the width it widens.
uint64_t PointsKey(const std::string& layer, std::span<const TDPoint> points) {
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  XXH3_64bits_update(state, layer.data(), layer.size());
  for (const TDPoint& p : points) {
    const double xy[2] = {p.x + 0.0, p.y + 0.0};  // -0 as 0
    XXH3_64bits_update(state, xy, sizeof xy);
  }
  const uint64_t key = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return key;
}

// A stroked mask shape of the file: where it lies, and how wide it is.
struct TStroked {
  uint64_t Points = 0;  // PointsKey
  double Width = 0;
};

// The file's mask shapes that a save can remove, found by form: by their
// skeleton and the cell their first point lies in.
class TFormIndex {
public:
  explicit TFormIndex(const TMaskShapesInFile& inFile) {
    FForms.reserve(inFile.Count());
    for (uint32_t i = 0; i < inFile.Count(); ++i) {
      TShapeForm form = FormOf(inFile.Texts()[i]);
      if (form.Width) FStroked.push_back({PointsKey(form.Layer, form.Points), *form.Width});
      else FFilled.push_back({form.Layer, form.Type, form.Points});
      FForms.emplace_back(std::move(form));
      if (inFile.Span(i).Empty()) continue;
      const TDPoint first = FForms.back().First;
      FByKey.emplace(Key(FForms.back(), Cell(first.x), Cell(first.y)), i);
    }
  }
  const std::vector<TStroked>& Stroked() const { return FStroked; }
  const std::vector<TFilledMask>& Filled() const { return FFilled; }

  // A shape not yet claimed of the same form; nullopt when there is none.
  std::optional<uint32_t> Find(const TKeptForm& form, const std::vector<bool>& claimed) const {
    const TDPoint p = form.First;
    // Twice the tolerance: a shape SameForm finds the same has numbers, and so a scale, within it of these.
    const auto [xFrom, xTo] = Cells(p.x, 2 * WrittenTolerance(p.x, p.x, form.Scale));
    const auto [yFrom, yTo] = Cells(p.y, 2 * WrittenTolerance(p.y, p.y, form.Scale));
    for (int64_t cx = xFrom; cx <= xTo; ++cx)
      for (int64_t cy = yFrom; cy <= yTo; ++cy) {
        const auto [first, last] = FByKey.equal_range(Key(form, cx, cy));
        for (auto it = first; it != last; ++it)
          if (!claimed[it->second] && SameForm(FForms[it->second], form)) return it->second;
      }
    return std::nullopt;
  }

private:
  static constexpr double CellSize = 1e-3;  // file units: far wider than the tolerance
  static int64_t Cell(double v) {
    return std::isfinite(v) ? static_cast<int64_t>(std::clamp(std::floor(v / CellSize), -1e18, 1e18)) : 0;
  }
  // The cells within tolerance of v; v's own alone where the tolerance is wider
  // than a cell (coordinates beyond any board's): such a shape is only found where it lies.
  static std::pair<int64_t, int64_t> Cells(double v, double tolerance) {
    const int64_t from = Cell(v - tolerance), to = Cell(v + tolerance);
    if (to - from > 1) return {Cell(v), Cell(v)};
    return {from, to};
  }
  static uint64_t Key(const TKeptForm& form, int64_t cx, int64_t cy) {
    const uint64_t key[3] = {form.Skeleton, static_cast<uint64_t>(cx), static_cast<uint64_t>(cy)};
    return XXH3_64bits(key, sizeof key);
  }

  std::vector<TKeptForm> FForms;
  std::vector<TStroked> FStroked;
  std::vector<TFilledMask> FFilled;
  std::unordered_multimap<uint64_t, uint32_t> FByKey;
};

using TCopperWidths = std::unordered_multimap<uint64_t, double>;

// The copper widths of the region's segments and of the selected shapes'
// stroked pieces, by where their openings lie.
TCopperWidths CopperWidths(const TBoard& board, TRegion region) {
  TCopperWidths widths;
  ForEachVisitedTrace(board.NetList, region, [&](TNetTrace& trace) {
    for (const auto& segment : trace.Segments())
      if (SegmentVisited(*segment, region) && SegmentOnMask(*segment))
        widths.emplace(PointsKey(std::string(MaskLayerName(segment->Side())), segment->Points()), segment->Width());
  });
  for (int i = 0; i < board.ShapeList.Count(); ++i) {
    const TShapeBase& shape = *board.ShapeList[i];
    if (shape.IsFilled()) continue;
    for (const auto& piece : ShapeOpeningPieces(shape, 0, board.Tolerances))
      if (!piece->IsFilled())
        widths.emplace(PointsKey(std::string(MaskLayerName(piece->Side())), piece->Points()), piece->LineWidth());
  }
  return widths;
}

// A swell as the widths of one run give it: each width was written to 15
// digits, so those of one run give it to within a few units of the 15th
// digit of the widths, and rarely bit for bit.
struct TCandidate {
  double Swell = 0;      // the value met most often: the plan is made again at it
  double Tolerance = 0;  // how far the values met lie from the run's swell
  size_t Count = 0;
};

// The swells the file's mask shapes were written with over the region's
// copper, those within tolerance of one another taken as one, the
// most often met first.
std::vector<TCandidate> CandidateSwells(const TBoard& board, const TFormIndex& index, TRegion region,
                                        std::optional<double> except) {
  const TCopperWidths widths = CopperWidths(board, region);
  std::vector<std::pair<double, double>> met;  // swell, tolerance
  for (const TStroked& stroked : index.Stroked()) {
    const auto [first, last] = widths.equal_range(stroked.Points);
    for (auto it = first; it != last; ++it)
      if (const double swell = (stroked.Width - it->second) / 2; std::isfinite(swell))
        met.emplace_back(swell, 1e-14 * std::max(std::abs(stroked.Width), std::abs(it->second)));
  }
  // Filled openings give the swell as it was typed, so as closely as a number is held.
  for (const double swell : FilledSwells(board, index.Filled())) met.emplace_back(swell, 1e-14 * std::abs(swell));
  std::sort(met.begin(), met.end());
  std::vector<TCandidate> candidates;
  std::map<double, size_t> values;  // of the candidate being gathered
  const auto close = [&] {
    if (values.empty()) return;
    TCandidate& c = candidates.back();
    c.Swell = std::max_element(values.begin(), values.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    if (except && std::abs(*except - c.Swell) <= c.Tolerance) candidates.pop_back();
    values.clear();
  };
  for (size_t i = 0; i < met.size(); ++i) {
    if (i == 0 || met[i].first - met[i - 1].first > std::max(met[i].second, met[i - 1].second)) {
      close();
      candidates.emplace_back();
    }
    candidates.back().Tolerance = std::max(candidates.back().Tolerance, met[i].second);
    ++candidates.back().Count;
    ++values[met[i].first];
  }
  close();
  std::stable_sort(candidates.begin(), candidates.end(), [](auto& a, auto& b) { return a.Count > b.Count; });
  if (candidates.size() > MaxEarlierSwells) candidates.resize(MaxEarlierSwells);
  return candidates;
}

// The file's shapes that are the plan's elements: each segment's element on
// its own, a shape's pieces only all together. Those found are claimed.
std::vector<uint32_t> MatchPlan(const TOpeningPlan& plan, const TFormIndex& index, std::vector<bool>& claimed) {
  std::vector<uint32_t> found;
  std::vector<uint32_t> pieces;  // of the shape being matched
  bool whole = true;
  const auto endShape = [&] {
    if (!whole)
      for (const uint32_t i : pieces) claimed[i] = false;
    else
      found.insert(found.end(), pieces.begin(), pieces.end());
    pieces.clear();
    whole = true;
  };
  for (size_t k = 0; k < plan.Openings.size(); ++k) {
    const TPlannedOpening& opening = plan.Openings[k];
    const std::optional<uint32_t> match = index.Find(TKeptForm(FormOf(opening.Text)), claimed);
    if (match) claimed[*match] = true;
    if (!opening.IsShape()) {
      if (match) found.push_back(*match);
      continue;
    }
    if (match) pieces.push_back(*match);
    whole = whole && match.has_value();
    if (k + 1 == plan.Openings.size() || plan.Openings[k + 1].Shape != opening.Shape) endShape();
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace


std::vector<TEarlierRun> FindEarlierRuns(const TBoard& board, const TMaskShapesInFile& inFile, TRegion region,
                                         std::optional<double> except) {
  std::vector<TEarlierRun> runs;
  if (inFile.Empty()) return runs;
  const TFormIndex index(inFile);
  std::vector<bool> claimed(inFile.Count(), false);
  static const TMaskShapesInFile none;
  for (const TCandidate& candidate : CandidateSwells(board, index, region, except)) {
    // The run as it was made: the items that could not take that swell left out.
    const double swell = candidate.Swell;
    const TRunChoices choices{region, swell};
    const TItemsLeftOut leftOut{CheckSegments(board, choices), CheckShapes(board, swell)};
    const TOpeningPlan plan = MakeOpeningPlan(board, none, choices, leftOut);
    TEarlierRun run{swell, candidate.Tolerance, MatchPlan(plan, index, claimed)};
    if (!run.Shapes.empty()) runs.push_back(std::move(run));
  }
  std::stable_sort(runs.begin(), runs.end(), [](const TEarlierRun& a, const TEarlierRun& b) {
    return a.Shapes.size() > b.Shapes.size();
  });
  return runs;
}

std::vector<TEarlierRun> EarlierThan(std::vector<TEarlierRun> runs, double swell) {
  std::erase_if(runs, [swell](const TEarlierRun& run) { return std::abs(run.Swell - swell) <= run.Tolerance; });
  return runs;
}

std::vector<TEarlierRun> KeepingOpen(std::vector<TEarlierRun> runs, const TMaskShapesInFile& inFile,
                                     const TOpeningPlan& plan) {
  std::vector<bool> open(inFile.Count(), false);
  for (const TPlannedOpening& opening : plan.Openings)
    if (opening.InFile)
      for (const uint32_t shape : inFile.Find(opening.Text)) open[shape] = true;
  for (TEarlierRun& run : runs) std::erase_if(run.Shapes, [&](uint32_t shape) { return open[shape]; });
  std::erase_if(runs, [](const TEarlierRun& run) { return run.Shapes.empty(); });
  return runs;
}

std::vector<uint32_t> RemovedShapes(const std::vector<TEarlierRun>& runs) {
  std::vector<uint32_t> shapes;
  for (const TEarlierRun& run : runs) shapes.insert(shapes.end(), run.Shapes.begin(), run.Shapes.end());
  std::sort(shapes.begin(), shapes.end());
  return shapes;
}

size_t ShapeCount(const std::vector<TEarlierRun>& runs) {
  size_t count = 0;
  for (const TEarlierRun& run : runs) count += run.Shapes.size();
  return count;
}

}  // namespace coppervent
