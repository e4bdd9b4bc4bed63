/*
 * Settles the encoding once, in the constructor, and from then on reads the bytes as code units of
 * one, two or four bytes. Searches and line counts step from unit to unit, while FromOffset
 * replays pugixml's conversion to turn an offset in its UTF-8 copy into a byte position. That walk
 * leaves its end in mutable members, so FromOffset changes the object although it is const, and
 * two threads must not call it on one object at once. The bytes are only viewed and must outlive
 * the object.
 */
#include "file/text/raw_text.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string>

#include "base/ascii_text.h"
#include "file/text/declared_encoding.h"

namespace coppervent {

namespace {

// The encoding pugixml's automatic detection chooses for these bytes.
pugi::xml_encoding DetectEncoding(std::string_view bytes) {
  // The tests below read four bytes, so shorter input is settled first.
  if (bytes.size() < 4) return pugi::encoding_utf8;
  const auto d = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (d(0) == 0 && d(1) == 0 && d(2) == 0xFE && d(3) == 0xFF) return pugi::encoding_utf32_be;
  // Must come before the UTF-16 test: FF FE 00 00 also begins with FF FE, the UTF-16 mark.
  if (d(0) == 0xFF && d(1) == 0xFE && d(2) == 0 && d(3) == 0) return pugi::encoding_utf32_le;
  if (d(0) == 0xFE && d(1) == 0xFF) return pugi::encoding_utf16_be;
  if (d(0) == 0xFF && d(1) == 0xFE) return pugi::encoding_utf16_le;
  if (d(0) == 0xEF && d(1) == 0xBB && d(2) == 0xBF) return pugi::encoding_utf8;
  if (d(0) == 0 && d(1) == 0 && d(2) == 0 && d(3) == '<') return pugi::encoding_utf32_be;
  if (d(0) == '<' && d(1) == 0 && d(2) == 0 && d(3) == 0) return pugi::encoding_utf32_le;
  if (d(0) == 0 && d(1) == '<') return pugi::encoding_utf16_be;
  if (d(0) == '<' && d(1) == 0) return pugi::encoding_utf16_le;
  // The declared name counts only when neither a mark nor zero bytes have decided. Names other
  // than the two Latin-1 ones, windows-1252 among them, end up as UTF-8, which is read byte for
  // byte.
  const std::string encoding = AsciiLowerCase(DeclaredEncodingName(bytes));
  if (encoding == "iso-8859-1" || encoding == "latin1") return pugi::encoding_latin1;
  return pugi::encoding_utf8;
}

template <unsigned Unit, bool BigEndian>
char32_t Decode(const unsigned char* p) {
  char32_t c = 0;
  // Big-endian 00 3C shifts the first byte by 8 and the second by 0, giving 0x3C; little-endian 3C
  // 00 gives the same.
  for (unsigned i = 0; i < Unit; ++i) c |= char32_t{p[i]} << 8 * (BigEndian ? Unit - 1 - i : i);
  return c;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

TRawText::TRawText(std::string_view bytes) : TRawText(bytes, DetectEncoding(bytes)) {}

TRawText::TRawText(std::string_view bytes, int encoding) : FBytes(bytes) {
  switch (static_cast<pugi::xml_encoding>(encoding)) {
    case pugi::encoding_latin1: FLatin1 = true; break;
    case pugi::encoding_utf16_le: FUnit = 2; break;
    case pugi::encoding_utf16_be: FUnit = 2, FBigEndian = true; break;
    case pugi::encoding_utf32_le: FUnit = 4; break;
    case pugi::encoding_utf32_be: FUnit = 4, FBigEndian = true; break;
    default: break;
  }
}

// No bounds check here: the unit must lie below Size(), which At and LineAndColumn test first.
char32_t TRawText::UnitAt(size_t at) const {
  const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data()) + at;
  switch (FUnit) {
    case 2: return FBigEndian ? Decode<2, true>(p) : Decode<2, false>(p);
    case 4: return FBigEndian ? Decode<4, true>(p) : Decode<4, false>(p);
    default: return *p;
  }
}

bool TRawText::StartsWith(size_t at, std::string_view ascii) const {
  for (const char a : ascii) {
    if (At(at) != static_cast<unsigned char>(a)) return false;
    at += FUnit;
  }
  return true;
}

size_t TRawText::Find(size_t at, std::string_view ascii) const {
  // A miss gives npos, which min turns into Size().
  if (FUnit == 1) return std::min(FBytes.find(ascii, at), Size());
  for (; at < Size(); at += FUnit)
    if (StartsWith(at, ascii)) return at;
  return Size();
}

size_t TRawText::After(size_t at, std::string_view ascii) const {
  at = Find(at, ascii);
  return at < Size() ? at + ascii.size() * FUnit : at;
}

size_t TRawText::Start() const {
  if (Utf8()) return FBytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  return At(0) == 0xFEFF ? FUnit : 0;
}

// Walks on from the memo as pugixml's conversion to UTF-8 goes, to where offset
// is reached: Latin-1 and UTF-32 give each character its UTF-8 length, UTF-16
// gives a surrogate pair four bytes and drops a lone surrogate.
template <unsigned Unit, bool BigEndian>
void TRawText::WalkTo(ptrdiff_t offset) const {
  const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data());
  const size_t size = Size();
  ptrdiff_t done = FMemoOffset;
  size_t at = FMemoRaw;
  while (done < offset && at < size) {
    const char32_t c = Decode<Unit, BigEndian>(p + at);
    at += Unit;
    if (Unit != 2 || !IsSurrogate(c)) {
      done += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    } else if (IsHighSurrogate(c) && at < size && IsLowSurrogate(Decode<2, BigEndian>(p + at))) {
      done += 4;
      at += 2;
    }
  }
  FMemoOffset = done;
  FMemoRaw = at;
}

size_t TRawText::FromOffset(ptrdiff_t offset) const {
  if (offset < 0) return NoPosition;
  if (Utf8()) return static_cast<size_t>(offset) <= Size() ? static_cast<size_t>(offset) : NoPosition;
  // WalkTo cannot go back, so an offset behind the memo starts again from byte 0. A byte order
  // mark is therefore walked too and counts as three UTF-8 bytes: in UTF-16, offset 3 leads to
  // byte 2, just after the mark.
  if (offset < FMemoOffset) FMemoOffset = 0, FMemoRaw = 0;
  switch (FUnit) {
    case 2: FBigEndian ? WalkTo<2, true>(offset) : WalkTo<2, false>(offset); break;
    case 4: FBigEndian ? WalkTo<4, true>(offset) : WalkTo<4, false>(offset); break;
    default: WalkTo<1, false>(offset); break;
  }
  // Falling short means the text ended before the offset was reached.
  return FMemoOffset >= offset ? FMemoRaw : NoPosition;
}

void TRawText::LineAndColumn(size_t at, int& line, int& column) const {
  line = 1;
  column = 1;
  // A position past the end, NoPosition included, is counted as the end of the text.
  const size_t end = std::min(at, Size());
  bool afterHigh = false;  // the unit before is a UTF-16 high surrogate
  for (size_t p = Start(); p < end; p += FUnit) {
    const char32_t c = UnitAt(p);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (Utf8() ? (c & 0xC0) != 0x80 : !(afterHigh && IsLowSurrogate(c))) {
      ++column;  // not a UTF-8 continuation byte, nor the second half of a pair
    }
    afterHigh = FUnit == 2 && IsHighSurrogate(c);
  }
}

}  // namespace coppervent
