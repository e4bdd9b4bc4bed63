#pragma once
// The parsed board as its readers see it: elements and their attributes,
// borrowed from the document's tree and valid while it is loaded. Only elements
// count as children: comments, processing instructions and stray text between
// elements are never taken for a net, a trace, a point, a copper layer or a
// shape. pugixml stays behind this header, so that only the file's own layer
// knows it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_attribute_struct;
struct xml_node_struct;
}  // namespace pugi

namespace coppervent {

class TXmlAttribute {
public:
  TXmlAttribute() = default;
  explicit TXmlAttribute(pugi::xml_attribute_struct* attribute) : FAttribute(attribute) {}
  explicit operator bool() const { return FAttribute != nullptr; }

  // Both "" when there is no attribute.
  const char* Name() const;
  const char* Value() const;
  // The next attribute of the same element, in the file's order.
  TXmlAttribute Next() const;

private:
  pugi::xml_attribute_struct* FAttribute = nullptr;  // borrowed from the tree
};

class TXmlElement {
public:
  TXmlElement() = default;
  explicit TXmlElement(pugi::xml_node_struct* node) : FNode(node) {}
  explicit operator bool() const { return FNode != nullptr; }
  bool operator==(const TXmlElement& other) const { return FNode == other.FNode; }
  // The tree's own node, for the file's layer.
  pugi::xml_node_struct* Node() const { return FNode; }

  const char* Name() const;
  // The first attribute of that exact name, as the file lists them.
  TXmlAttribute Attribute(const char* name) const;
  TXmlAttribute FirstAttribute() const;
  // The value of the first attribute of that name; "" when there is none.
  std::string AttributeText(const char* name) const;

  // The first child element; the first child element of that exact name; the
  // next sibling element. Empty when there is none.
  TXmlElement FirstChild() const;
  TXmlElement FirstChild(const char* name) const;
  TXmlElement Next() const;
  bool HasChildElements() const;
  std::vector<TXmlElement> ChildElements() const;

  // Its text (its text and CDATA children), "" when it is empty; an element
  // holding anything else raises EXmlError naming it.
  std::string Text() const;
  // Where it sits, e.g. Source/Board/Nets/Net[2]/Name, for messages.
  std::string Path() const;
  // The element printed without layout: the form the new elements are held in.
  std::string CompactText() const;

private:
  pugi::xml_node_struct* FNode = nullptr;  // borrowed from the tree
};

// A small document parsed from text of its own (the new elements read back for
// a picture, a snippet in a test). It owns its tree.
class TXmlFragment {
public:
  explicit TXmlFragment(std::string_view text);
  ~TXmlFragment();
  TXmlFragment(const TXmlFragment&) = delete;
  TXmlFragment& operator=(const TXmlFragment&) = delete;

  bool Parsed() const { return FParsed; }
  // The document itself: its children are the top-level elements.
  TXmlElement Top() const;

private:
  std::unique_ptr<pugi::xml_document> FDocument;
  bool FParsed = false;
};

}  // namespace coppervent
