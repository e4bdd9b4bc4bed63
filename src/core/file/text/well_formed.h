#pragma once
// What pugixml lets pass but XML forbids: a second root element, text outside
// the root, a duplicate attribute, a reference to an undefined entity, '<' in an
// attribute value, "]]>" in text, "--" in a comment, a declaration out of place.
// Also a document type that declares entities, which is well-formed but which we
// do not expand: the window would show "&gnd;" where the host shows "GND".
// Boards are read, changed and saved, so such a file must be refused, not kept.
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace coppervent {

struct TXmlFault {
  bool Unsupported = false;  // well-formed, but not a file we can keep (entity declarations)
  int Line = 0;              // from 1, in the file as read
  int Column = 0;            // from 1, in characters
  std::string What;
};

// Checks a parsed document against the bytes it was parsed from (pugixml's own
// encoding detection is followed, so UTF-16 and UTF-32 files are read as such).
// One walk of the tree; the bytes are looked at only around what the tree shows
// may be wrong, and before and after the root element.
std::optional<TXmlFault> FindXmlFault(const pugi::xml_document& document, std::string_view bytes);

}  // namespace coppervent
