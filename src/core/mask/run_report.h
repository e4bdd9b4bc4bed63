#pragma once
// A machine-readable account of one run: what was written, what was left out
// and which openings conflict with other nets. Lengths in the file's unit.
#include <string>

#include "mask/run_flow.h"

namespace coppervent {

// minWeb in file units; negative when the check of the openings was off.
std::string RunReportJson(const TProgramState& state, int regionIndex, double minWeb, const TOkResult& result);

}  // namespace coppervent
