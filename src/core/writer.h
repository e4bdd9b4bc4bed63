#pragma once
// Writing the openings into the exchange document.
#include <vector>

#include "program_state.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace coppervent {

// The tolerance the writers join end points with, in file units.
inline constexpr double JoinTolerance = 1e-8;

// |a - b| <= tolerance; a tolerance of 0 means max(min(|a|, |b|) * 1e-12, 1e-12).
bool SameValue(double a, double b, double tolerance);
bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance);

// Fills a fresh Shape element with one segment. After an arc, shape and
// reference are reset; after a straight segment, reference is the segment.
void WriteSegmentShape(pugi::xml_node& shape, const TLineSegment& segment, const TLineSegment*& reference,
                       double maskSwell);

// Source/Board/Shapes, appending an empty Shapes to Board when missing.
// EXmlError when the document has lost Source or Board.
pugi::xml_node FindShapesNode(pugi::xml_document& document);

// Each returns the number of Shape elements it appended.
int WriteSelectedSegments(TProgramState& state);
int WriteSelectedTraces(TProgramState& state);
int WriteSelectedNets(TProgramState& state);
int WriteShapeOpenings(TProgramState& state);

// The openings of the enabled shapes, in list order: what WriteShapeOpenings
// writes, split in two so that the geometry (the costly part on large
// polygons) can be worked out while the file is parsed again. SplitShapeOpenings
// reads the board model only and may run beside the writers of the segments.
using TShapeOpenings = std::vector<TShapeList>;
TShapeOpenings SplitShapeOpenings(const TProgramState& state);
int AppendShapeOpenings(TProgramState& state, const TShapeOpenings& openings);
void WriteShape(pugi::xml_node& shape, const TShapeBase& T);

}  // namespace coppervent
