#include "file/save/new_shapes.h"

#include <cstring>

namespace coppervent {

char* TNewShapes::Room(size_t size) {
  // A polygon of many points gets a block of its own; the block being filled stays so.
  if (size > BlockSize) return FBlocks.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
  if (size > FFree) {
    FFill = FBlocks.emplace_back(std::make_unique_for_overwrite<char[]>(BlockSize)).get();
    FFree = BlockSize;
  }
  char* at = FFill;
  FFill += size;
  FFree -= size;
  return at;
}

std::string_view TNewShapes::Append(std::string_view element) {
  char* at = Room(element.size());
  if (!element.empty()) std::memcpy(at, element.data(), element.size());
  return FElements.emplace_back(at, element.size());
}

void TNewShapes::Clear() {
  FElements.clear();
  FBlocks.clear();
  FFill = nullptr;
  FFree = 0;
}

}  // namespace coppervent
