#pragma once
// Under the swell: the openings earlier runs wrote at other swells for the
// copper the region opens, and whether "OK" replaces them. Shown only when
// there are some; ticked at first when they are one run's.
#include <QCheckBox>
#include <array>
#include <optional>
#include <vector>

#include "openings/earlier_runs.h"

namespace coppervent {

struct TProgramState;

class TReplaceEarlierBox final : public QCheckBox {
  Q_OBJECT
public:
  // state is borrowed: the board, its file and the choices, which the box sets.
  TReplaceEarlierBox(TProgramState& state, QWidget* parent);

  // Looks for the earlier runs of the board just read, for each region once.
  void BoardRead();
  // Shows those of the region and swell chosen now, in the swell's unit.
  void ChoicesChange();

private:

  TProgramState& FState;
  bool FBoardRead = false;
  // The earlier runs at every swell, by region, found when first asked for.
  std::array<std::optional<std::vector<TEarlierRun>>, 3> FRuns;
  size_t FShownRuns = 0;  // how many runs the box offered last: a new count sets the tick anew
};

}  // namespace coppervent
