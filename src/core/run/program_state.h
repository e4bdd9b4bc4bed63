#pragma once
// The program state: one object, owned by whoever runs the job (the window,
// the CLI or a test): the board as read, the file it came from, the choices
// of the next run and what the front end shows.
#include "base/progress.h"
#include "board/board.h"
#include "exchange/board_document.h"
#include "openings/run_choices.h"

namespace coppervent {

struct TProgramState {
  TBoard Board;
  TBoardDocument Document;
  TRunChoices Choices;
  // Of the lengths shown in lists: ',' in the window; the CLI's output is read
  // by scripts and shows '.'.
  char DisplayDecimalSeparator = ',';
  // Written by the reading and the run from their threads, read by the front
  // end from its own: changed through a const state too.
  mutable TProgress Progress;
};

}  // namespace coppervent
