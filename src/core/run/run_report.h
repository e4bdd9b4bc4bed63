#pragma once
// A machine-readable account of one run: what was written, what was left out
// and which openings conflict with other nets. Lengths in the file's unit.
#include <string>

#include "run/run_flow.h"

namespace coppervent {

// How the run ended, in the words of the report's "outcome".
enum class TReportOutcome { Written, NothingNew, StoppedLeftOut, StoppedConflicts, Error };

struct TReportEnd {
  TReportOutcome Outcome = TReportOutcome::Error;
  int ExitCode = 1;
};

// The run made with options: its minimum web is null when the check of the
// openings was off. The schema of what it writes: schema/report.schema.json.
std::string RunReportJson(const TProgramState& state, const TRunOptions& options,
                          const TRunResult& result, const TReportEnd& end);

}  // namespace coppervent
