/*
 * Builds the closing text of a run by appending clauses to one string. Summary first takes the
 * main sentence from Done, which picks it by the counts of openings and replacements, the dry-run
 * option and the copied flag. It then adds a clause for each further count above zero, so the
 * order of its tests is the order the reader sees.
 */
#include "run/run_summary.h"

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "presentation/rows.h"

namespace coppervent {

namespace {

std::string_view RegionText(TRegion region) {
  switch (region) {
    case riSelectedTraces: return texts::RegionTraces;
    case riSelectedNets: return texts::RegionNets;
    // Also takes riSelectedSegments, so an unexpected value reads as segments.
    default: return texts::RegionSegments;
  }
}

// What happened to the openings, and where.
std::string Done(const TSummaryChoices& choices, const TRunOptions& options, const TRunResult& result) {
  const std::string chosen =
      texts::Format(texts::SummaryChoices,
                    {RegionText(choices.Region), FloatToDisplayText(choices.Swell, choices.DecimalSeparator),
                     UnitName(choices.SwellUnits)});
  // With no output path the board itself is named as the target.
  const std::string& target = options.OutputPath.empty() ? choices.Board : options.OutputPath;
  const int openings = result.Elements();
  if (openings == 0 && result.Replaced() == 0) {
    // Tested before Copied, so a dry run is told as one even if that flag is set.
    if (options.DryRun) return texts::Format(texts::SummaryWouldWriteNothing, {target, chosen});
    if (result.Copied) return texts::Format(texts::SummaryCopied, {chosen, choices.Board, target});
    return texts::Format(texts::SummaryNothingNew, {target, chosen});
  }
  // Reached with no openings only when something was replaced; Summary then adds what.
  if (openings == 0)
    return texts::Format(options.DryRun ? texts::SummaryWouldWriteNoNew : texts::SummaryNoNewOpenings, {chosen, target});
  return texts::Format(options.DryRun ? texts::SummaryWouldWrite : texts::SummaryWrote,
                       {Counted(openings, texts::CountOpening), Counted(result.SegmentsOpened(), texts::CountSegment),
                        Counted(result.ShapesOpened(), texts::CountShape), chosen, target});
}

}  // namespace

std::string Summary(const TSummaryChoices& choices, const TRunOptions& options, const TRunResult& result) {
  std::string text = Done(choices, options, result);
  // Plan is dereferenced here, so a result with Replaced() above zero must carry one.
  if (result.Replaced() > 0)
    text += texts::Format(options.DryRun ? texts::SummaryWouldReplace : texts::SummaryReplaced,
                          {EarlierRunsText(result.Plan->Earlier, {choices.FileUnits, choices.SwellUnits}, choices.DecimalSeparator)});
  if (result.AlreadyOpen() > 0)
    text += texts::Format(texts::SummaryAlreadyOpen, {Counted(result.AlreadyOpen(), texts::CountOpening)});
  if (result.ExcludedSegments > 0)
    text += texts::Format(texts::SummaryLeftOut, {Counted(result.ExcludedSegments, texts::CountSegment)});
  if (result.ExcludedShapes > 0) {
    // With 3 segments and 2 shapes left out, the shapes follow the segments' clause and take
    // SummaryLeftOutToo; with 0 segments they take SummaryLeftOut themselves.
    text += texts::Format(result.ExcludedSegments > 0 ? texts::SummaryLeftOutToo : texts::SummaryLeftOut,
                          {Counted(result.ExcludedShapes, texts::CountShape)});
  }
  if (result.InnerLayerSegments > 0)
    text += texts::Format(texts::SummaryInnerLayer, {Counted(result.InnerLayerSegments, texts::CountSegment)});
  return text;
}

}  // namespace coppervent
