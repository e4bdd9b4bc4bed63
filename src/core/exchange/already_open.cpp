/*
 * Keeps the text of each mask shape found in the file under its hash, so a lookup compares only
 * texts whose hash matches. Read gives each shape a number, its index in the texts and places
 * alike, and Find returns those numbers for use with Place and Span.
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

void TMaskShapesInFile::Clear() {
  FByHash.clear();
  FTexts.clear();
  FPlaces.clear();
  FSpans.clear();
}

void TMaskShapesInFile::Read(const TXmlElement& shapes, const TXmlDocument& document) {
  // Cleared before the early return, so a board without Shapes keeps nothing from an earlier Read.
  Clear();
  if (!shapes) return;
  std::vector<TXmlElement> elements;
  int place = 0;
  // The place advances over skipped elements too: if the second of three is skipped, shapes 0 and
  // 1 get places 0 and 2.
  for (TXmlElement shape = shapes.FirstChild(); shape; shape = shape.Next(), ++place) {
    // Held as the new elements are: printed without layout.
    if (std::strcmp(shape.Name(), "Shape") != 0 || !IsWrittenLayer(shape.AttributeText("Layer"))) continue;
    FTexts.push_back(shape.CompactText());
    FByHash.emplace(TextHash(FTexts.back()), static_cast<uint32_t>(FTexts.size() - 1));
    FPlaces.push_back(place);
    elements.push_back(shape);
  }
  // Passed in the order of FTexts, so that a shape's number also finds its span.
  FSpans = document.RemovalSpans(elements);
}

bool TMaskShapesInFile::Holds(std::string_view shape) const { return !Find(shape).empty(); }

std::vector<uint32_t> TMaskShapesInFile::Find(std::string_view shape) const {
  std::vector<uint32_t> found;
  // Different texts can share a hash, so each candidate's text is compared as well.
  const auto [first, last] = FByHash.equal_range(TextHash(shape));
  for (auto it = first; it != last; ++it)
    if (FTexts[it->second] == shape) found.push_back(it->second);
  return found;
}

}  // namespace coppervent
