#pragma once
// Offsetting a closed outline by a signed distance, vertex by vertex along the
// corner bisectors. Works on the list in place.
#include "common.h"

namespace coppervent {

// Outward for ASwell > 0, inward (ShrinkPolygon) for ASwell < 0; 0 changes nothing.
void OffsetPolygon(TDPointList& Points, double ASwell);
// The inward offset by a non-negative distance; may leave any number of points.
void ShrinkPolygon(TDPointList& Points, double distance);

}  // namespace coppervent
