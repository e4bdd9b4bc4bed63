#pragma once
// The board file's bytes read as the text pugixml parsed: UTF-8 (and any other
// 8-bit encoding, which pugixml reads byte for byte), Latin-1, UTF-16 or UTF-32
// in either byte order. pugixml reports places as offsets into its own UTF-8
// copy of the text; they are mapped back to positions in the bytes here, the
// way pugixml converted the text.
#include <cstddef>
#include <string_view>

namespace coppervent {

class TRawText {
public:
  static constexpr size_t NoPosition = static_cast<size_t>(-1);

  // In the encoding pugixml's automatic detection chooses for the bytes.
  explicit TRawText(std::string_view bytes);
  // In the encoding pugixml parsed them in: a pugi::xml_encoding value (an int,
  // so that pugixml stays out of the headers).
  TRawText(std::string_view bytes, int encoding);

  // Bytes per code unit: 1 (UTF-8, Latin-1), 2 (UTF-16) or 4 (UTF-32).
  unsigned Unit() const { return FUnit; }
  bool BigEndian() const { return FBigEndian; }
  // The code units are the bytes of UTF-8 (elsewhere a unit is a character,
  // or half of a UTF-16 surrogate pair).
  bool Utf8() const { return FUnit == 1 && !FLatin1; }
  // The bytes that make whole code units.
  size_t Size() const { return FBytes.size() - FBytes.size() % FUnit; }

  // The code unit starting at byte at; 0 past the end.
  char32_t At(size_t at) const { return at < Size() ? UnitAt(at) : 0; }
  // The unit after the one at at (the end at most), and the one before.
  size_t Next(size_t at) const { return at < Size() ? at + FUnit : Size(); }
  size_t Previous(size_t at) const { return at - FUnit; }
  // Whether the unit before at is c.
  bool Before(size_t at, char32_t c) const { return at >= FUnit && At(at - FUnit) == c; }

  // Whether the units from at are those of the ASCII text.
  bool StartsWith(size_t at, std::string_view ascii) const;
  // Where the ASCII text is first found from at, or Size().
  size_t Find(size_t at, std::string_view ascii) const;
  // The position after it, or Size().
  size_t After(size_t at, std::string_view ascii) const;

  // Where the text starts: after the byte order mark, if there is one.
  size_t Start() const;

  // The position in the bytes of the character whose UTF-8 starts at offset in
  // pugixml's copy (of the one after, for an offset inside a character; before
  // a lone surrogate, which gives no UTF-8); NoPosition past the end of the text. UTF-8 maps one to one; otherwise the
  // bytes are walked, from where the last call ended when the offset is not
  // behind it, so calls in document order walk them once.
  size_t FromOffset(ptrdiff_t offset) const;

  // Line and column (both from 1) of the position at, as a user counts them: a
  // column per character, the byte order mark none, a UTF-16 surrogate pair
  // one and a lone surrogate one (pugixml drops it; an editor shows one mark).
  void LineAndColumn(size_t at, int& line, int& column) const;

private:
  char32_t UnitAt(size_t at) const;
  template <unsigned Unit, bool BigEndian>
  void WalkTo(ptrdiff_t offset) const;

  std::string_view FBytes;
  unsigned FUnit = 1;
  bool FBigEndian = false;
  bool FLatin1 = false;
  // Where the last walk ended: an offset into pugixml's copy and its position.
  mutable ptrdiff_t FMemoOffset = 0;
  mutable size_t FMemoRaw = 0;
};

}  // namespace coppervent
