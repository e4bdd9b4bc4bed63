#pragma once
// The Shape elements a run adds, each held as the text it prints without
// layout (no whitespace between tags, "<Point X="1" Y="2"/>"): the form the
// duplicate test hashes, and one the save lays out as the file is laid out.
// As text they take a fraction of what the same elements take as a tree.
#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace coppervent {

class TNewShapes {
public:
  TNewShapes() = default;
  TNewShapes(const TNewShapes&) = delete;
  TNewShapes& operator=(const TNewShapes&) = delete;

  TNewShapes(TNewShapes&&) noexcept = default;
  TNewShapes& operator=(TNewShapes&&) noexcept = default;

  // Adds one element after the others; its text is copied, and the copy
  // returned stays where it is until the elements are cleared.
  std::string_view Append(std::string_view element);
  size_t Count() const { return FElements.size(); }
  bool Empty() const { return FElements.empty(); }
  std::string_view operator[](size_t i) const { return FElements[i]; }
  auto begin() const { return FElements.begin(); }
  auto end() const { return FElements.end(); }
  void Clear();
  // Drops the elements for which drop(text) is true; the rest keep their order.
  template <class TDrop>
  void RemoveIf(TDrop drop) {
    std::deque<std::string_view> kept;
    for (const std::string_view element : FElements)
      if (!drop(element)) kept.push_back(element);
    FElements.swap(kept);
  }

private:
  // Room for size bytes. Blocks never move, so the views into them stay valid.
  char* Room(size_t size);

  static constexpr size_t BlockSize = size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> FBlocks;
  char* FFill = nullptr;  // the free part of the block being filled
  size_t FFree = 0;
  std::deque<std::string_view> FElements;
};

}  // namespace coppervent
