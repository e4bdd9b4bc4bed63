#pragma once
// The R-tree that finds the pieces worth measuring. It holds runs of up to
// eight pieces of one net that follow one another and touch (a trace's
// segments, a pour's edges), each run boxed as a whole: a third of the
// entries, and a query skips a run of its own net at once. A run's pieces are
// then tested one by one as the index would.
#include <boost/geometry/algorithms/intersects.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "checks/exposure_pieces.h"

namespace coppervent {

class TPieceIndex {
public:
  // Indexes pieces, whose items and arcs are in store. Borrows the store,
  // which outlives the index.
  TPieceIndex(const TPieceStore& store, const TPieces& pieces);

  // Calls take(j) for each indexed piece j within box of another net than item.
  template <class TTake>
  void Query(const TPieceBox& box, uint32_t item, TTake&& take) const {
    const TNet* net = FStore.Item(item).Net;
    FTree.query(boost::geometry::index::intersects(box), boost::make_function_output_iterator([&](const TEntry& hit) {
                  if (FRunNets[hit.second] == net) return;  // as MayConflict says
                  for (uint32_t k = FRunStart[hit.second]; k != FRunStart[hit.second + 1]; ++k)
                    if (boost::geometry::intersects(FBoxes[k], box)) take(FRunPieces[k]);
                }));
  }

  // Calls query(begin, end) for each item whose pieces queried[begin .. end)
  // within [from, to) (of the same store; an item's pieces come one after
  // another, and neither end cuts an item's) may come near
  // another net's indexed piece within margin. A pour's opening has hundreds of
  // thousands of pieces, and on a routed board nothing of another net comes
  // near the box around them all: one look at that box spares a query per
  // piece. The look gives up after a number of hits in proportion to the
  // item's pieces, so it never costs more than the queries it may spare.
  template <class TQuery>
  void ForEachItemToQuery(const TPieces& queried, size_t from, size_t to, double margin, TQuery&& query) const {
    for (size_t begin = from; begin < to;) {
      size_t end = begin + 1;
      while (end < to && queried[end].Item == queried[begin].Item) ++end;
      if (end - begin == 1 || ItemMayConflict(queried, begin, end, margin)) query(begin, end);
      begin = end;
    }
  }

private:
  using TEntry = std::pair<TPieceBox, uint32_t>;  // a run's box and number
  using TTree = boost::geometry::index::rtree<TEntry, boost::geometry::index::linear<16>>;

  // Whether the box around queried[begin .. end) (one item's pieces) meets an
  // indexed run of another net, or too many runs to tell cheaply.
  bool ItemMayConflict(const TPieces& queried, size_t begin, size_t end, double margin) const;

  const TPieceStore& FStore;  // borrowed
  TTree FTree;
  std::vector<uint32_t> FRunPieces;  // run k: FRunPieces[FRunStart[k] .. FRunStart[k + 1])
  // The box of each of FRunPieces, worked out once; in blocks, as the pieces are.
  boost::container::deque<TPieceBox, void, TMegabyteBlocks> FBoxes;
  std::vector<uint32_t> FRunStart{0};
  std::vector<const TNet*> FRunNets;  // each run's net: its pieces' items
};

}  // namespace coppervent
