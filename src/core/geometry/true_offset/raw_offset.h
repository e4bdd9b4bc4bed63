#pragma once
// The outline of an offset before its union, as Clipper's ClipperOffset makes
// it with mitred joins, point for point, but for one thing: at a concave
// corner (seen from the side the offset moves to) ClipperOffset runs back
// through the corner itself, a small loop whose union costs Clipper a walk of
// the whole outline each, so that a wavy or stepped outline of many thousand
// points takes it seconds. The offset is the copper and the strips the edges
// sweep, with the joins (inward: the copper less them), so the outline winds
// at least twice (inward: at most -1) wherever two strips overlap. Where the
// loop lies in the overlap of its two edges' strips (the corner turns by at
// most a right angle, and both edges are long enough for it and the loop at
// their other ends to stay apart), it changes nothing of the union: the
// outline goes straight to where the two moved edges cross.
#include <polyclipping/clipper.hpp>

namespace coppervent {

// The paths moved by delta (grid steps; in for a negative delta), each closed
// path read with its area on the left, with mitres up to mitreLimit times
// delta and squared off beyond, as ClipperOffset(mitreLimit) with jtMiter and
// etClosedPolygon makes them before its union. The area of the offset is
// where these wind positively.
ClipperLib::Paths RawOffset(const ClipperLib::Paths& paths, double delta, double mitreLimit);

}  // namespace coppervent
