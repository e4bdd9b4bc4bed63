/*
 * Answers questions about the tree by wrapping a borrowed node or attribute pointer in a pugixml
 * handle, asking it, and handing back the bare pointer it yields. A null pointer makes an empty
 * handle, which answers with "" or another null, so lookups can be chained without a test at each
 * step. Steps between elements go through the element-only helpers, while Text looks at every
 * child node itself.
 */
#include "file/xml_nodes.h"

#include <pugixml.hpp>

#include "base/errors.h"
#include "base/texts.h"
#include "file/parse_options.h"
#include "file/pugi_nodes.h"

namespace coppervent {

namespace {

pugi::xml_node Of(pugi::xml_node_struct* node) { return pugi::xml_node(node); }
pugi::xml_attribute Of(pugi::xml_attribute_struct* attribute) { return pugi::xml_attribute(attribute); }

class TStringWriter final : public pugi::xml_writer {
public:
  void write(const void* data, size_t size) override { Text.append(static_cast<const char*>(data), size); }
  std::string Text;
};

}  // namespace

const char* TXmlAttribute::Name() const { return Of(FAttribute).name(); }
const char* TXmlAttribute::Value() const { return Of(FAttribute).value(); }
TXmlAttribute TXmlAttribute::Next() const { return TXmlAttribute(Of(FAttribute).next_attribute().internal_object()); }

const char* TXmlElement::Name() const { return Of(FNode).name(); }

TXmlAttribute TXmlElement::Attribute(const char* name) const {
  return TXmlAttribute(Of(FNode).attribute(name).internal_object());
}

TXmlAttribute TXmlElement::FirstAttribute() const {
  return TXmlAttribute(Of(FNode).first_attribute().internal_object());
}

std::string TXmlElement::AttributeText(const char* name) const { return Of(FNode).attribute(name).value(); }

TXmlElement TXmlElement::FirstChild() const { return TXmlElement(FirstChildElement(Of(FNode)).internal_object()); }

TXmlElement TXmlElement::FirstChild(const char* name) const {
  return TXmlElement(FirstChildElementNamed(Of(FNode), name).internal_object());
}

TXmlElement TXmlElement::Next() const { return TXmlElement(NextSiblingElement(Of(FNode)).internal_object()); }

bool TXmlElement::HasChildElements() const { return static_cast<bool>(FirstChild()); }

std::vector<TXmlElement> TXmlElement::ChildElements() const {
  std::vector<TXmlElement> result;
  for (TXmlElement child = FirstChild(); child; child = child.Next()) result.push_back(child);
  return result;
}

std::string TXmlElement::Text() const {
  const pugi::xml_node node = Of(FNode);
  std::string text;
  for (const pugi::xml_node child : node.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        // Pieces are joined with nothing between: 10 and 20 on either side of a comment read as
        // 1020.
        text += child.value();
        break;
      case pugi::node_comment:
      case pugi::node_pi:
        break;
      default:
        throw EXmlError(texts::Format(texts::NotSingleTextValue, {node.name(), Path()}));
    }
  }
  return text;
}

std::string TXmlElement::Path() const {
  std::string path;
  for (pugi::xml_node n = Of(FNode); n && IsElement(n); n = n.parent()) {
    std::string step = n.name();
    int position = 0;
    int sameName = 0;
    for (const pugi::xml_node sibling : n.parent().children(n.name())) {
      // A processing instruction can bear the same name and must not shift the count.
      if (!IsElement(sibling)) continue;
      ++sameName;
      if (sibling == n) position = sameName;
    }
    // The second of three Net elements becomes Net[2], a sole one plain Net. Steps are put in
    // front because the walk runs upwards.
    if (sameName > 1) step += "[" + std::to_string(position) + "]";
    path = path.empty() ? step : step + "/" + path;
  }
  return path;
}

std::string TXmlElement::CompactText() const {
  TStringWriter text;
  Of(FNode).print(text, "", pugi::format_raw, pugi::encoding_utf8);
  // A member of a local is not moved by itself on return; without the move the text would be
  // copied.
  return std::move(text.Text);
}

// load_buffer parses a copy, so the caller's text need not outlive the constructor. A failed parse
// does not throw but leaves Parsed() false.
TXmlFragment::TXmlFragment(std::string_view text) : FDocument(std::make_unique<pugi::xml_document>()) {
  FParsed = static_cast<bool>(FDocument->load_buffer(text.data(), text.size(), BoardParseOptions));
}

// Defined here because the header only declares xml_document, and unique_ptr needs the whole type
// to delete it.
TXmlFragment::~TXmlFragment() = default;

TXmlElement TXmlFragment::Top() const { return TXmlElement(FDocument->internal_object()); }

}  // namespace coppervent
