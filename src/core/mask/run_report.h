#pragma once
// A machine-readable account of one run: what was written, what was left out
// and which openings conflict with other nets. Lengths in the file's unit.
#include <string>

#include "mask/run_flow.h"

namespace coppervent {

// The run made with options: its minimum web is null when the check of the
// openings was off.
std::string RunReportJson(const TProgramState& state, int regionIndex, const TOkOptions& options,
                          const TOkResult& result);

}  // namespace coppervent
