/*
 * Packs consecutive pieces of one net into boxed runs for an R-tree, and tells from one look at
 * that tree whether an item's pieces need querying. The constructor fills the run arrays and the
 * tree together; later calls only read them. When unsure the look answers true, which costs
 * queries but loses no conflict.
 */
#include "checks/exposure_index.h"

#include <boost/geometry/algorithms/assign.hpp>
#include <boost/geometry/algorithms/expand.hpp>

namespace coppervent {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

TPieceIndex::TPieceIndex(const TPieceStore& store, const TPieces& pieces) : FStore(store) {
  FRunPieces.reserve(pieces.size());
  std::vector<TEntry> boxes;
  TPieceBox run;
  const TNet* net = nullptr;
  size_t count = 0;
  auto close = [&] {
    if (count == 0) return;
    // The last FRunStart entry is where the open run began, so its index is the run's number; the
    // push below ends this run and starts the next.
    boxes.emplace_back(run, static_cast<uint32_t>(FRunStart.size() - 1));
    FRunStart.push_back(static_cast<uint32_t>(FRunPieces.size()));
    FRunNets.push_back(net);
    count = 0;
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const TPieceBox box = FStore.BoxOf(pieces[i], 0);
    if (!BoxFinite(box)) continue;
    const TNet* pieceNet = FStore.Item(pieces[i].Item).Net;
    if (count > 0 && (count == 8 || pieceNet != net || !bg::intersects(box, run))) close();
    if (count == 0) {
      run = box;
      net = pieceNet;
    } else {
      bg::expand(run, box);
    }
    // Keeps the caller's index i, since skipped pieces make positions here differ from it.
    FRunPieces.push_back(static_cast<uint32_t>(i));
    FBoxes.push_back(box);
    ++count;
  }
  close();
  FTree = TTree(boxes.begin(), boxes.end());  // packed in one go
}

bool TPieceIndex::ItemMayConflict(const TPieces& queried, size_t begin, size_t end, double margin) const {
  TPieceBox all;
  bg::assign_inverse(all);
  bool any = false;
  for (size_t i = begin; i < end; ++i) {
    if (!BoxFinite(FStore.BoxOf(queried[i], margin))) continue;  // never queried
    bg::expand(all, FStore.BoxOf(queried[i], margin + GapTolerance));
    any = true;
  }
  if (!any) return false;
  if (!BoxFinite(all)) return true;
  // For 100 pieces the limit is 1664: hit 1665 gives up with true, own-net runs counted too.
  const size_t limit = 16 * (end - begin) + 64;
  size_t hits = 0;
  const TNet* net = FStore.Item(queried[begin].Item).Net;
  for (auto it = FTree.qbegin(bgi::intersects(all)); it != FTree.qend(); ++it)
    if (++hits > limit || FRunNets[it->second] != net) return true;
  return false;
}

}  // namespace coppervent
