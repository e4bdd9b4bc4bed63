/*
 * Gathers the board's mask shapes as compact text with a hash of each, so a new shape printed the
 * same way is found by one lookup.
 */
#include "exchange/already_open.h"

#include <xxhash.h>

#include <cstring>
#include <string>
#include <string_view>

#include "board/mask_side.h"

namespace coppervent {

namespace {

bool IsWrittenLayer(std::string_view layer) {
  return layer == MaskLayerName(smlTop) || layer == MaskLayerName(smlBottom) || layer == MaskLayerName(smlNone);
}

uint64_t TextHash(std::string_view text) { return XXH3_64bits(text.data(), text.size()); }

}  // namespace

void TMaskShapesInFile::Read(const TXmlElement& shapes) {
  // Comes before the null check, so a board without Shapes keeps nothing from an earlier read.
  Clear();
  if (!shapes) return;
  for (TXmlElement shape = shapes.FirstChild(); shape; shape = shape.Next()) {
    // Held as the new elements are: printed without layout.
    if (std::strcmp(shape.Name(), "Shape") != 0 || !IsWrittenLayer(shape.AttributeText("Layer"))) continue;
    FTexts.push_back(shape.CompactText());
    FHashes.insert(TextHash(FTexts.back()));
  }
}

// Compares hashes alone, so shape must be printed just as CompactText prints it.
bool TMaskShapesInFile::Holds(std::string_view shape) const { return FHashes.count(TextHash(shape)) > 0; }

}  // namespace coppervent
