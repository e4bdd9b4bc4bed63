#pragma once
// A fill arrives as one ring in which every hole is joined to the outline by
// a zero-width cut: the ring runs out along the cut and back along it. Clipper
// given such a ring sweeps along every cut as a pair of edges that meet and
// join again, and on a fill of thousands of holes, many of them cut along one
// line, takes time growing with the square of its size; given the outline and
// the holes apart it takes a fraction of it. An edge and its exact reverse
// add nothing to the winding number anywhere, so both can go, and what is left
// still joins up into closed paths (at every point as many edges leave as
// arrive), with the winding number of the ring at every point.
#include <polyclipping/clipper.hpp>

namespace coppervent {

// The ring's edges less every pair of an edge and its exact reverse, joined
// into closed paths; where the ring has no such pair, the ring itself.
ClipperLib::Paths WithoutCuts(const ClipperLib::Path& ring);

}  // namespace coppervent
