#include "base/progress.h"

#include "base/texts.h"

namespace coppervent {

std::string ProgressText(const TProgressSnapshot& now) {
  switch (now.Step) {
    case TProgressStep::Idle:
      return {};
    case TProgressStep::Reading: {
      if (now.Parsed) return texts::Format(texts::ProgressNets, {std::to_string(now.NetsRead), std::to_string(now.Nets)});
      // Whole megabytes, rounded up: a small file does not read as "0 MB".
      return texts::Format(texts::ProgressParsing, {std::to_string((now.Bytes + 999'999) / 1'000'000)});
    }
    case TProgressStep::Checking:
      return std::string(texts::ProgressChecking);
    case TProgressStep::Writing:
      return std::string(texts::ProgressWriting);
  }
  return {};
}

}  // namespace coppervent
