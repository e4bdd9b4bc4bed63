#pragma once
// The mask shapes the file holds already, as hashes of their text: an opening
// written by an earlier run with the same choices is not written again.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "file/xml_nodes.h"

namespace coppervent {

class TMaskShapesInFile {
public:
  // Notes the Shape elements of shapes (the board's Shapes element; empty when
  // it has none) that lie on a Layer the writers give.
  void Read(const TXmlElement& shapes);
  void Clear() {
    FHashes.clear();
    FTexts.clear();
  }
  bool Empty() const { return FHashes.empty(); }
  // Whether the file holds a mask shape of exactly this text (printed without layout).
  bool Holds(std::string_view shape) const;
  // The mask shapes noted, each as its text, in file order: the preview draws
  // them as the openings the board has already.
  const std::vector<std::string>& Texts() const { return FTexts; }

private:
  std::unordered_set<uint64_t> FHashes;
  std::vector<std::string> FTexts;
};

}  // namespace coppervent
