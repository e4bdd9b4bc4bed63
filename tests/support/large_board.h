#pragma once
// A board large enough that reading it takes a while, for the tests of what
// the window does meanwhile.
#include <filesystem>
#include <string>

#include "snippets.h"
#include "temp_folder.h"

namespace coppervent::testing {

// A board whose read takes a second or more: nets of four traces of twenty
// points each, the first trace of each selected, every trace clear of the others.
inline std::filesystem::path WriteLargeBoard(const std::filesystem::path& folder, int nets) {
  std::string text;
  for (int n = 1; n <= nets; ++n) {
    std::string traces;
    for (int t = 0; t < 4; ++t) {
      std::string points;
      for (int p = 0; p < 20; ++p) points += TracePoint(t * 30 + p, n);
      traces += Trace(t == 0, points);
    }
    text += Net("N" + std::to_string(n), traces, n);
  }
  const std::filesystem::path path = folder / "large-board.xml";
  WriteBytes(path, Board(text));
  return path;
}

}  // namespace coppervent::testing
