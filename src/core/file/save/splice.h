#pragma once
// Where the new Shape elements go into the board's own bytes, and how they are
// laid out there: the save copies the file as it was read and inserts them in
// one place, before the closing tag of Board/Shapes, in the file's encoding,
// line ending and indentation. Everything else stays byte for byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "file/save/new_shapes.h"
#include "file/text/raw_text.h"

namespace pugi {
class xml_document;
class xml_node;
class xml_writer;
}  // namespace pugi

namespace coppervent {

// How each new element is laid out.
enum class TElementLayout {
  Lines,       // Indent, the element over its own lines, a line break: before a closing tag on a line of its own
  LinesAfter,  // a line break, Indent, the element: the closing tag follows the last child on its line
  Inline,      // the element alone, no whitespace: a file written on one line
};

struct TSplicePlace {
  bool Found = false;
  std::string Problem;  // why there is no place, when not Found
  uint64_t Offset = 0;  // byte offset in the file where the new text goes
  uint64_t Replace = 0; // bytes replaced there: the '/' of a self-closing <Shapes/>
  // Text before and after the elements, ASCII: opening <Shapes/>, or a Shapes of their own.
  std::string Before;
  std::string After;
  TElementLayout Layout = TElementLayout::Inline;
  std::string Indent;  // of each new Shape element
  std::string Unit;    // one more level, for the lines inside an element
  std::string Eol;     // "\n" or "\r\n", the file's own
  unsigned CodeUnit = 1;  // bytes per character of ASCII text: 1, 2 (UTF-16) or 4 (UTF-32)
  bool BigEndian = false;
};

// The place in raw (the file's bytes as read) of the document parsed from them
// in the given pugixml encoding. Only elements count as Source, Board and Shapes.
TSplicePlace FindSplicePlace(const pugi::xml_document& document, std::string_view raw, int encoding);

// A stretch of the file's bytes, [Begin, End): what a save leaves out.
struct TByteSpan {
  uint64_t Begin = 0;
  uint64_t End = 0;
  bool Empty() const { return End <= Begin; }
};

// The bytes that go with the element when a save removes it: the element with
// the indentation before it and the line end after it when it stands on lines
// of its own; with the line end before it when its parent's closing tag
// follows it on its last line; with the blanks after it when a sibling does;
// the element alone otherwise. So the lines around it read as they did before
// the element was spliced in. Empty when its end is not found.
TByteSpan ElementRemovalSpan(const TRawText& raw, const pugi::xml_node& element);

// Turns ASCII text into the file's encoding and hands it on.
class TEncodedSink {
public:
  TEncodedSink(const TSplicePlace& place, pugi::xml_writer& out);
  void Put(std::string_view ascii);

private:
  const TSplicePlace& FPlace;
  pugi::xml_writer& FOut;
  std::string FWide;
};

// Writes the new Shape elements as the text the save inserts, Before and After included.
void WriteSplicedElements(const TSplicePlace& place, const TNewShapes& newShapes, pugi::xml_writer& out);

}  // namespace coppervent
