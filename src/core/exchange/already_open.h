#pragma once
// The mask shapes the file holds already, as their text: an opening written by
// an earlier run with the same choices is not written again, and one written
// at another swell can be told apart and removed (openings/earlier_runs.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "file/xml_document.h"
#include "file/xml_nodes.h"

namespace coppervent {

class TMaskShapesInFile {
public:
  // Notes the Shape elements of shapes (the board's Shapes element; empty when
  // it has none) that lie on a Layer the writers give, with what a save needs
  // to remove each from document (the loaded document shapes belongs to).
  void Read(const TXmlElement& shapes, const TXmlDocument& document);
  void Clear();
  bool Empty() const { return FTexts.empty(); }
  size_t Count() const { return FTexts.size(); }
  // Whether the file holds a mask shape of exactly this text (printed without layout).
  bool Holds(std::string_view shape) const;
  // Every mask shape noted of exactly this text, by its number (file order).
  std::vector<uint32_t> Find(std::string_view shape) const;
  // The mask shapes noted, each as its text, in file order: the preview draws
  // them as the openings the board has already.
  const std::vector<std::string>& Texts() const { return FTexts; }
  // A shape's place among the element children of Shapes, from 0.
  int Place(uint32_t shape) const { return FPlaces[shape]; }
  // The bytes a save leaves out to remove it; empty when it cannot be removed.
  const TByteSpan& Span(uint32_t shape) const { return FSpans[shape]; }

private:
  std::unordered_multimap<uint64_t, uint32_t> FByHash;
  std::vector<std::string> FTexts;
  std::vector<int> FPlaces;
  std::vector<TByteSpan> FSpans;
};

}  // namespace coppervent
