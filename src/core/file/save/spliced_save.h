#pragma once
// The save of a board: the file as it was read, copied from the file itself
// byte for byte with the new elements spliced in at their place, through a
// temporary file and a rename (SaveAtomically). The bytes copied must still be
// those read, and a file being replaced must still be the one read just
// before the rename; otherwise nothing is written.
#include <span>
#include <string>

#include "file/board_file.h"
#include "file/save/new_shapes.h"
#include "file/save/safe_save.h"
#include "file/save/splice.h"

namespace coppervent {

// What the save writes, all of it borrowed from the document for the save.
struct TSplicedBoard {
  const std::string& FileName;  // the file read; empty when none was
  const TBoardFileStamp& Read;  // what that file was when read
  const TSplicePlace& Place;
  const TNewShapes& NewShapes;
  // The stretches left out of the copy (mask shapes an earlier run wrote), in
  // file order, none overlapping another or reaching past Place.
  std::span<const TByteSpan> Removed = {};
};

// Writes board to fileName; ESaveError on any failure, with every file left as
// it was. ops: the file-system calls, replaceable in tests.
void SaveSpliced(const TSplicedBoard& board, const std::string& fileName, const TFileSystemOps& ops);

}  // namespace coppervent
