/*
 * Moves over markup by whole code units and keeps no state: each call takes a position and gives
 * back another. The After functions return the text's size when their end mark is absent, so a
 * caller looping below Size() stops there. StartTagEnd and ClosingTagsBefore answer NoPosition
 * instead, to be tested before it is used as a position.
 */
#include "file/text/raw_scan.h"

#include <cstring>

namespace coppervent {

namespace {

constexpr size_t NoPosition = TRawText::NoPosition;

bool NameIs(const TRawText& raw, size_t from, size_t to, const char* name) {
  const size_t length = std::strlen(name);
  if ((to - from) / raw.Unit() != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (raw.At(from + i * raw.Unit()) != static_cast<unsigned char>(name[i])) return false;
  return true;
}

}  // namespace

size_t StartTagEnd(const TRawText& raw, size_t at) {
  const size_t size = raw.Size();
  const unsigned u = raw.Unit();
  for (; at < size; at += u) {
    const char32_t c = raw.At(at);
    if (c == '>') return at;
    if (c == '"' || c == '\'') {
      // Stops on the closing quote, which the outer loop's step then passes, so a '>' inside a
      // value is not taken for the tag's end.
      for (at += u; at < size && raw.At(at) != c; at += u) {
      }
      if (at >= size) return NoPosition;
    }
  }
  return NoPosition;
}

size_t AfterStartTag(const TRawText& raw, size_t at) {
  const size_t end = StartTagEnd(raw, at);
  return end == NoPosition ? raw.Size() : raw.Next(end);
}

size_t AfterEndTag(const TRawText& raw, size_t at) { return raw.After(at, ">"); }

size_t TextEnd(const TRawText& raw, size_t at) {
  while (at < raw.Size() && raw.At(at) != '<') at = raw.Next(at);
  return at;
}

size_t AfterCdata(const TRawText& raw, size_t at) { return raw.After(at, "]]>"); }

// With one-byte units, "<!-->" is searched from offset 2 and matches right there, giving 5.
size_t AfterComment(const TRawText& raw, size_t at) { return AfterCommentBody(raw, raw.Next(raw.Next(at))); }

size_t AfterCommentBody(const TRawText& raw, size_t at) { return raw.After(at, "-->"); }

size_t AfterProcessingInstruction(const TRawText& raw, size_t at) { return raw.After(at, "?>"); }

size_t ClosingTagsBefore(const TRawText& raw, size_t end, int count, const char* name) {
  const unsigned u = raw.Unit();
  size_t pos = end;
  size_t nameStart = 0;
  size_t nameEnd = 0;
  for (int i = 0; i < count; ++i) {
    while (pos >= u && IsXmlSpace(raw.At(pos - u))) pos -= u;
    if (!raw.Before(pos, '>')) return NoPosition;
    pos -= u;
    while (pos >= u && IsXmlSpace(raw.At(pos - u))) pos -= u;
    nameEnd = pos;
    while (pos >= u) {
      const char32_t c = raw.At(pos - u);
      if (IsXmlSpace(c) || c == '/' || c == '<' || c == '>') break;
      pos -= u;
    }
    nameStart = pos;
    // The first test proves that pos is at least one unit, so pos - u cannot wrap below zero.
    if (!raw.Before(pos, '/') || !raw.Before(pos - u, '<')) return NoPosition;
    pos -= 2 * u;
  }
  // For "</b></a>" and a count of 2 the name compared is b, the last one met; a count of 0 gives
  // NoPosition.
  return count > 0 && NameIs(raw, nameStart, nameEnd, name) ? pos : NoPosition;
}

}  // namespace coppervent
