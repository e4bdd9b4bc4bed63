// The copper shapes of the board, read by the reader's own rules.
#include "copper.h"

#include "program_state.h"
#include "reader.h"

namespace coppervent {

void ReadCopperShape(TProgramState& state, const pugi::xml_node& node, int index, const TShapeBase* listed) {
  // A selected shape was just read by the same rules: copied, its points are
  // not read from the text a second time.
  std::unique_ptr<TShapeBase> shape = listed ? CopySignalShape(*listed) : ReadSignalShape(state, node);
  if (!shape) return;
  state.BoardCopper.Shapes.push_back(TCopperShape{index, std::move(shape), listed});
}

}  // namespace coppervent
