#pragma once
// A machine-readable account of one run: what was written, what was left out
// and which openings conflict with other nets. Lengths in the file's unit.
#include <functional>
#include <string>
#include <string_view>

#include "run/run_flow.h"

namespace coppervent {

// How the run ended, in the words of the report's "outcome".
enum class TReportOutcome { Written, NothingNew, StoppedLeftOut, StoppedConflicts, Error };

struct TReportEnd {
  TReportOutcome Outcome = TReportOutcome::Error;
  int ExitCode = 1;
};

// Takes the report's text a piece at a time, in order.
using TReportOutput = std::function<void(std::string_view)>;

// The report of the run made with options: its minimum web is null when the
// check of the openings was off. The schema of what it writes:
// schema/report.schema.json. Its lists (the openings, the items left out, the
// conflicts and their groups) are made and written an entry at a time, the
// conflicts by position, read back from where the run spooled them
// (TConflictPairs::Spooled) when it did.
void WriteRunReport(const TProgramState& state, const TRunOptions& options, const TRunResult& result,
                    const TReportEnd& end, const TReportOutput& put);
// The same report as one text.
std::string RunReportJson(const TProgramState& state, const TRunOptions& options,
                          const TRunResult& result, const TReportEnd& end);

}  // namespace coppervent
