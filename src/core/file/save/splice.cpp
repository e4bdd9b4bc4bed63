// Finding the one place of the board's bytes where the new elements go, from the
// parsed tree (pugixml knows where each node starts) and a few steps back over
// closing tags in the raw bytes; and writing the elements laid out as the file is.
// Only ASCII characters matter here (markup, names of our elements, whitespace),
// and in every encoding pugixml reads each of them is one code unit.
#include "file/save/splice.h"

#include <utility>
#include <pugixml.hpp>

#include "base/texts.h"
#include "file/pugi_nodes.h"
#include "file/text/raw_scan.h"
#include "file/text/raw_text.h"

namespace coppervent {

namespace {

constexpr size_t NoPosition = TRawText::NoPosition;

// Where a node's markup starts in the raw bytes: its '<', or a text's first character.
size_t NodeStart(const TRawText& raw, const pugi::xml_node& node) {
  size_t pos = raw.FromOffset(node.offset_debug());
  if (pos == NoPosition) return NoPosition;
  if (node.type() == pugi::node_pcdata) return pos;
  // The offset is that of the name or the content: "<", "<?", "<!--" or "<![CDATA[" lie before it.
  for (int step = 0; step < 12 && pos >= raw.Unit(); ++step) {
    pos -= raw.Unit();
    if (raw.At(pos) == '<') return pos;
  }
  return NoPosition;
}

struct TLine {
  bool AtLineStart = false;  // only spaces and tabs before pos on its line
  size_t LineStart = 0;
  std::string Indent;
  std::string Eol;  // the line break before the line, when there is one
};

TLine LineOf(const TRawText& raw, size_t pos) {
  TLine line;
  if (pos == NoPosition) return line;
  const unsigned u = raw.Unit();
  size_t start = pos;
  while (start >= u && (raw.At(start - u) == ' ' || raw.At(start - u) == '\t')) start -= u;
  if (start >= u && raw.At(start - u) != '\n' && raw.At(start - u) != '\r') return line;
  line.AtLineStart = true;
  line.LineStart = start;
  for (size_t at = start; at < pos; at += u) line.Indent += static_cast<char>(raw.At(at));
  if (start >= u) {
    if (raw.At(start - u) == '\r') line.Eol = "\r";
    else line.Eol = raw.Before(start - u, '\r') ? "\r\n" : "\n";
  }
  return line;
}

// The file's first line break, "\n" when it has none.
std::string FirstEol(const TRawText& raw) {
  const unsigned u = raw.Unit();
  const size_t size = raw.Size();
  for (size_t at = 0; at < size; at += u) {
    const unsigned c = raw.At(at);
    if (c == '\n') return "\n";
    if (c == '\r') return at + u < size && raw.At(at + u) == '\n' ? "\r\n" : "\r";
  }
  return "\n";
}

// One level of indentation, as the file steps from a parent to its children.
std::string IndentUnit(std::initializer_list<const TLine*> outerToInner) {
  const TLine* outer = nullptr;
  bool tabs = false;
  for (const TLine* inner : outerToInner) {
    if (inner && inner->Indent.find('\t') != std::string::npos) tabs = true;
    if (outer && inner && outer->AtLineStart && inner->AtLineStart && inner->Indent.size() > outer->Indent.size() &&
        inner->Indent.compare(0, outer->Indent.size(), outer->Indent) == 0)
      return inner->Indent.substr(outer->Indent.size());
    outer = inner;
  }
  return tabs ? "\t" : "  ";
}

TSplicePlace Fail(TSplicePlace place, std::string problem) {
  place.Found = false;
  place.Problem = std::move(problem);
  return place;
}

// <Shapes/> is opened where it stands: its '/' gives way to the new children
// and the closing tag.
void OpenInPlace(TSplicePlace& place, const TRawText& raw, size_t tagEnd, const TLine& shapesLine) {
  place.Offset = tagEnd - raw.Unit();
  place.Replace = raw.Unit();
  if (shapesLine.AtLineStart) {
    place.Before = ">" + place.Eol;
    place.Layout = TElementLayout::Lines;
    place.Indent = shapesLine.Indent + place.Unit;
    place.After = shapesLine.Indent + "</Shapes";
  } else {
    place.Before = ">";
    place.Layout = TElementLayout::Inline;
    place.After = "</Shapes";
  }
  place.Found = true;
}

// Before the closing tag at close of the element whose start tag ends at
// tagEnd; wrap when the elements need a Shapes of their own (Board has none).
void PlaceBeforeClosingTag(TSplicePlace& place, const TRawText& raw, size_t tagEnd, size_t close,
                           const TLine& childLine, bool wrap) {
  const TLine closeLine = LineOf(raw, close);
  if (closeLine.AtLineStart && !closeLine.Eol.empty()) place.Eol = closeLine.Eol;

  // The new elements sit where the last child sits, or a level inside the closing tag.
  const std::string siblingIndent = childLine.AtLineStart ? childLine.Indent : closeLine.Indent + place.Unit;
  const bool closeOnItsLine = closeLine.AtLineStart && closeLine.LineStart > tagEnd;
  if (closeOnItsLine) {
    place.Offset = closeLine.LineStart;
    place.Layout = TElementLayout::Lines;
  } else {
    place.Offset = close;
    place.Layout = childLine.AtLineStart ? TElementLayout::LinesAfter : TElementLayout::Inline;
  }
  if (!wrap) {
    place.Indent = siblingIndent;
  } else {
    // No Shapes: one of their own, as the last child of Board.
    place.Indent = siblingIndent + place.Unit;
    switch (place.Layout) {
      case TElementLayout::Lines:
        place.Before = siblingIndent + "<Shapes>" + place.Eol;
        place.After = siblingIndent + "</Shapes>" + place.Eol;
        break;
      case TElementLayout::LinesAfter:
        place.Before = place.Eol + siblingIndent + "<Shapes>";
        place.After = place.Eol + siblingIndent + "</Shapes>";
        break;
      case TElementLayout::Inline:
        place.Before = "<Shapes>";
        place.After = "</Shapes>";
        break;
    }
  }
  place.Found = true;
}

}  // namespace

TSplicePlace FindSplicePlace(const pugi::xml_document& document, std::string_view bytes, int encoding) {
  const TRawText raw(bytes, encoding);
  TSplicePlace place;
  place.CodeUnit = raw.Unit();
  place.BigEndian = raw.BigEndian();

  const pugi::xml_node source = FirstChildElementNamed(document, "Source");
  if (!source) return Fail(place, std::string(texts::NoSourceElement));
  const pugi::xml_node board = FirstChildElementNamed(source, "Board");
  if (!board) return Fail(place, std::string(texts::NoBoardElement));
  const pugi::xml_node shapes = FirstChildElementNamed(board, "Shapes");
  const pugi::xml_node container = shapes ? shapes : board;
  const char* const name = shapes ? "Shapes" : "Board";
  const std::string lost = texts::Format(texts::ElementEndNotFound, {name});

  // Nodes in document order: the walk to their offsets goes over the bytes once.
  const TLine parentLine = LineOf(raw, NodeStart(raw, container.parent()));
  const size_t start = NodeStart(raw, container);
  const size_t tagEnd = start == NoPosition ? NoPosition : StartTagEnd(raw, raw.Next(start));
  if (tagEnd == NoPosition) return Fail(place, lost);
  const TLine containerLine = LineOf(raw, start);
  const pugi::xml_node lastChild = LastChildElement(container);
  const TLine childLine = lastChild ? LineOf(raw, NodeStart(raw, lastChild)) : TLine{};
  place.Unit = IndentUnit({&parentLine, &containerLine, lastChild ? &childLine : nullptr});
  place.Eol = FirstEol(raw);

  if (raw.Before(tagEnd, '/')) {
    if (!shapes) return Fail(place, lost);
    OpenInPlace(place, raw, tagEnd, containerLine);
    return place;
  }

  // The closing tag lies just before whatever follows the element in the file.
  pugi::xml_node after = container;
  int closingTags = 1;
  while (!after.next_sibling()) {
    after = after.parent();
    if (after.type() == pugi::node_document) break;
    ++closingTags;
  }
  const size_t end = after.type() == pugi::node_document ? raw.Size() : NodeStart(raw, after.next_sibling());
  const size_t close = end == NoPosition ? NoPosition : ClosingTagsBefore(raw, end, closingTags, name);
  if (close == NoPosition || close <= tagEnd) return Fail(place, lost);
  PlaceBeforeClosingTag(place, raw, tagEnd, close, childLine, !shapes);
  return place;
}

namespace {

// After the element whose '<' is at start: past its end tag, or its "/>".
size_t ElementEnd(const TRawText& raw, size_t start) {
  size_t tagEnd = StartTagEnd(raw, raw.Next(start));
  if (tagEnd == NoPosition) return NoPosition;
  if (raw.Before(tagEnd, '/')) return raw.Next(tagEnd);
  size_t pos = raw.Next(tagEnd);
  for (int depth = 1; depth > 0;) {
    pos = TextEnd(raw, pos);
    if (pos >= raw.Size()) return NoPosition;
    if (raw.StartsWith(pos, "<!--")) {
      pos = AfterComment(raw, pos);
    } else if (raw.StartsWith(pos, "<![CDATA[")) {
      pos = AfterCdata(raw, pos);
    } else if (raw.StartsWith(pos, "<?")) {
      pos = AfterProcessingInstruction(raw, pos);
    } else if (raw.StartsWith(pos, "</")) {
      --depth;
      pos = AfterEndTag(raw, pos);
    } else {
      tagEnd = StartTagEnd(raw, raw.Next(pos));
      if (tagEnd == NoPosition) return NoPosition;
      if (!raw.Before(tagEnd, '/')) ++depth;
      pos = raw.Next(tagEnd);
    }
  }
  return pos;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char32_t c) { return c == '\r' || c == '\n'; }

// The line break that ends at end ("\r\n", "\n" or "\r"): where it starts.
size_t LineBreakBefore(const TRawText& raw, size_t end) {
  size_t at = raw.Previous(end);
  if (raw.At(at) == '\n' && raw.Before(at, '\r')) at = raw.Previous(at);
  return at;
}

// The line break that starts at at: where it ends.
size_t LineBreakAfter(const TRawText& raw, size_t at) {
  const size_t next = raw.Next(at);
  return raw.At(at) == '\r' && raw.At(next) == '\n' ? raw.Next(next) : next;
}

}  // namespace

TByteSpan ElementRemovalSpan(const TRawText& raw, const pugi::xml_node& element) {
  const size_t start = NodeStart(raw, element);
  const size_t end = start == NoPosition ? NoPosition : ElementEnd(raw, start);
  if (end == NoPosition) return {};
  const unsigned u = raw.Unit();
  size_t lineStart = start;
  while (lineStart >= u && IsBlank(raw.At(lineStart - u))) lineStart -= u;
  const bool aloneBefore = lineStart < u || IsLineBreak(raw.At(lineStart - u));
  size_t lineEnd = end;
  while (lineEnd < raw.Size() && IsBlank(raw.At(lineEnd))) lineEnd = raw.Next(lineEnd);
  const bool aloneAfter = lineEnd < raw.Size() && IsLineBreak(raw.At(lineEnd));
  if (aloneBefore && aloneAfter) return {lineStart, LineBreakAfter(raw, lineEnd)};
  // Before the parent's closing tag: the element was put on a line of its own after its last sibling.
  if (aloneBefore && lineStart >= u && raw.StartsWith(lineEnd, "</")) return {LineBreakBefore(raw, lineStart), end};
  // A sibling follows on its line: it takes the element's place there.
  if (aloneBefore) return {start, lineEnd};
  return {start, end};
}

TEncodedSink::TEncodedSink(const TSplicePlace& place, pugi::xml_writer& out) : FPlace(place), FOut(out) {}

void TEncodedSink::Put(std::string_view ascii) {
  if (ascii.empty()) return;
  if (FPlace.CodeUnit == 1) {
    FOut.write(ascii.data(), ascii.size());
    return;
  }
  FWide.assign(ascii.size() * FPlace.CodeUnit, '\0');
  const size_t low = FPlace.BigEndian ? FPlace.CodeUnit - 1 : 0;
  for (size_t i = 0; i < ascii.size(); ++i) FWide[i * FPlace.CodeUnit + low] = ascii[i];
  FOut.write(FWide.data(), FWide.size());
}

namespace {

// One element held without layout, laid out as pugixml's indented printing
// lays it out: each tag on a line of its own, one Unit deeper per level of
// nesting below Indent, an empty element's "/>" as " />". The file's line
// ending ends each line (Lines) or starts it (LinesAfter).
void LayOut(std::string_view element, const TSplicePlace& place, std::string& out) {
  const bool eolFirst = place.Layout == TElementLayout::LinesAfter;
  size_t depth = 0;
  size_t at = element.find('<');
  while (at != std::string_view::npos) {
    // The tag's '>', past any quoted value.
    size_t end = at + 1;
    for (char quote = 0; end < element.size(); ++end) {
      const char c = element[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    const std::string_view tag = element.substr(at, end + 1 - at);
    const bool closing = tag.size() > 1 && tag[1] == '/';
    const bool empty = !closing && tag.ends_with("/>");
    if (closing && depth > 0) --depth;
    if (eolFirst) out += place.Eol;
    out += place.Indent;
    for (size_t level = 0; level < depth; ++level) out += place.Unit;
    if (empty) {
      out.append(tag.substr(0, tag.size() - 2)).append(" />");
    } else {
      out += tag;
    }
    if (!eolFirst) out += place.Eol;
    if (!closing && !empty) ++depth;
    at = element.find('<', end);
  }
}

}  // namespace

void WriteSplicedElements(const TSplicePlace& place, const TNewShapes& newShapes, pugi::xml_writer& out) {
  TEncodedSink sink(place, out);
  sink.Put(place.Before);
  // Laid out here and handed on in large pieces rather than a tag at a time.
  constexpr size_t FlushSize = size_t{1} << 16;
  std::string text;
  for (const std::string_view shape : newShapes) {
    if (place.Layout == TElementLayout::Inline) {
      text += shape;
    } else {
      LayOut(shape, place, text);
    }
    if (text.size() >= FlushSize) {
      sink.Put(text);
      text.clear();
    }
  }
  sink.Put(text);
  sink.Put(place.After);
}

}  // namespace coppervent
