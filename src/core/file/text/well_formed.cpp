// pugixml parses leniently and drops what it does not keep (text outside the
// root element), so the tree alone cannot tell every fault. The tree is walked
// once; the bytes are read only where the tree shows something that may be
// wrong (a '&', '<' or "]]>" in a value, "--" in a comment) and in the short
// stretches before and after the root element.
#include "file/text/well_formed.h"

#include <cstring>
#include <pugixml.hpp>
#include <unordered_set>

#include "base/texts.h"
#include "file/text/declared_encoding.h"
#include "file/pugi_nodes.h"
#include "file/text/raw_scan.h"
#include "file/text/raw_text.h"
#include "file/text/reference_scan.h"
#include "file/text/xml_characters.h"
#include "file/text/xml_declaration.h"

namespace coppervent {

namespace {

// The characters pugixml takes into a name; what XML allows of them is checked apart.
bool IsNameByte(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '-' || c == '.' || c >= 0x80;
}

// What is wrong with the reference that starts at '&' at; empty when it is one
// of the five predefined entities or a character reference (no others are declared).
std::string ReferenceFault(const TRawText& raw, size_t at) {
  constexpr size_t LongestShown = 64;
  std::string name;
  size_t p = raw.Next(at);
  for (; p < raw.Size() && name.size() < LongestShown; p = raw.Next(p)) {
    const char32_t c = raw.At(p);
    if (!(IsNameByte(c) || (c == '#' && name.empty()))) break;
    if (raw.Utf8())
      name += static_cast<char>(c);
    else
      AppendUtf8(name, c);
  }
  if (raw.At(p) != ';' || name.empty()) return std::string(texts::XmlBareAmpersand);
  for (const char* predefined : {"lt", "gt", "amp", "quot", "apos"})
    if (name == predefined) return {};
  if (name[0] == '#') {
    if (!CharacterReferenceValue(std::string_view(name).substr(1)))
      return texts::Format(texts::XmlBadReference, {"&" + name + ";"});
    return {};
  }
  return texts::Format(texts::XmlUndefinedEntity, {"&" + name + ";"});
}

class TWellFormedWalk {
public:
  TWellFormedWalk(const pugi::xml_document& document, std::string_view bytes) : FDocument(document), FRaw(bytes) {}

  std::optional<TXmlFault> Run() {
    const pugi::xml_node root = FirstChildElement(FDocument);
    if (!root) return std::nullopt;  // pugixml refuses a file without one
    // The bytes of the document are parsed in one piece, so every name and value
    // lies in one buffer, at its offset.
    FBase = root.name() - root.offset_debug();
    if (root.offset_debug() < 0) return std::nullopt;

    CheckBeforeRoot(FRaw.Previous(FRaw.FromOffset(root.offset_debug())));
    if (!FFault) CheckTopLevel();
    if (!FFault) CheckTree(root);
    if (!FFault) CheckAfterRoot(root);
    if (!FFault)
      if (std::optional<TForbiddenReference> r = FindForbiddenReference(FDocument, FRaw))
        Fail(r->At, texts::Format(texts::XmlForbiddenReference, {r->Reference}));
    return FFault;
  }

private:
  void Fail(size_t raw, std::string what, bool unsupported = false) {
    if (FFault) return;
    TXmlFault fault;
    fault.Unsupported = unsupported;
    FRaw.LineAndColumn(raw, fault.Line, fault.Column);
    fault.What = std::move(what);
    FFault = std::move(fault);
  }
  size_t RawOf(const char* pointer) { return FRaw.FromOffset(pointer - FBase); }
  size_t RawOf(const pugi::xml_node& node) { return FRaw.FromOffset(node.offset_debug()); }

  // Declaration, comments, processing instructions and the document type may
  // come before the root element; text may not.
  void CheckBeforeRoot(size_t rootStart) {
    const size_t start = FRaw.Start();
    size_t at = start;
    while (at < rootStart && !FFault) {
      if (IsXmlSpace(FRaw.At(at))) {
        at = FRaw.Next(at);
      } else if (at != start && FRaw.StartsWith(at, "<?xml") && IsXmlSpace(FRaw.At(at + 5 * FRaw.Unit()))) {
        Fail(at, std::string(texts::XmlMisplacedDeclaration));
      } else if (FRaw.StartsWith(at, "<?")) {
        at = AfterProcessingInstruction(FRaw, at);
      } else if (FRaw.StartsWith(at, "<!--")) {
        at = AfterComment(FRaw, at);
      } else if (FRaw.StartsWith(at, "<!DOCTYPE")) {
        at = SkipDocumentType(at);
      } else {
        Fail(at, std::string(texts::XmlTextOutsideRoot));
      }
    }
  }

  // From "<!DOCTYPE" to after its closing '>'; fails at the first entity
  // declaration of the internal subset.
  size_t SkipDocumentType(size_t at) {
    char32_t quote = 0;
    bool inSubset = false;
    for (at = FRaw.Next(at); at < FRaw.Size(); at = FRaw.Next(at)) {
      const char32_t c = FRaw.At(at);
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (inSubset && FRaw.StartsWith(at, "<!--")) {
        at = FRaw.Previous(AfterComment(FRaw, at));
      } else if (inSubset && FRaw.StartsWith(at, "<?")) {
        at = FRaw.Previous(AfterProcessingInstruction(FRaw, at));
      } else if (inSubset && FRaw.StartsWith(at, "<!ENTITY")) {
        Fail(at, std::string(texts::XmlEntityDeclarations), true);
        return FRaw.Size();
      } else if (c == '[') {
        inSubset = true;
      } else if (c == ']') {
        inSubset = false;
      } else if (c == '>' && !inSubset) {
        return FRaw.Next(at);
      }
    }
    return at;
  }

  void CheckTopLevel() {
    bool seenElement = false;
    bool seenDoctype = false;
    bool first = true;
    for (const pugi::xml_node node : FDocument.children()) {
      switch (node.type()) {
        case pugi::node_declaration:
          if (!first) Fail(FRaw.Previous(FRaw.Previous(RawOf(node))), std::string(texts::XmlMisplacedDeclaration));
          CheckDeclaration(node);
          break;
        case pugi::node_doctype:
          if (seenElement || seenDoctype) Fail(RawOf(node), std::string(texts::XmlMisplacedDoctype));
          seenDoctype = true;
          break;
        case pugi::node_element:
          if (seenElement) Fail(FRaw.Previous(RawOf(node)), texts::Format(texts::XmlSecondRoot, {node.name()}));
          seenElement = true;
          break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
          Fail(RawOf(node), std::string(texts::XmlTextOutsideRoot));
          break;
        case pugi::node_comment:
          CheckComment(node);
          break;
        default:
          break;
      }
      first = false;
      if (FFault) return;
    }
  }

  void CheckTree(const pugi::xml_node& root) {
    for (pugi::xml_node node = root; node && !FFault; node = NextInDocumentOrder(node, root)) {
      switch (node.type()) {
        case pugi::node_element:
          CheckName(node.name());
          CheckAttributes(node);
          break;
        case pugi::node_pcdata:
          // Decoding hides how a '&' or "]]>" was written: "&amp;" and "]]&gt;" are fine.
          if (const char* mark = std::strpbrk(node.value(), "&]"))
            if (*mark == '&' || std::strstr(mark, "]]>")) CheckText(RawOf(node));
          break;
        case pugi::node_comment:
          CheckComment(node);
          break;
        default:
          break;
      }
    }
  }

  void CheckDeclaration(const pugi::xml_node& declaration) {
    if (std::optional<TDeclarationFault> fault = FindDeclarationFault(declaration))
      Fail(fault->At ? RawOf(fault->At.name()) : FRaw.Previous(FRaw.Previous(RawOf(declaration))), fault->What);
  }

  void CheckName(const char* name) {
    if (const size_t bad = BadNameCharacter(name); bad != std::string_view::npos)
      Fail(RawOf(name + bad), texts::Format(texts::XmlBadNameCharacter, {name}));
  }

  void CheckComment(const pugi::xml_node& comment) {
    const std::string_view text = comment.value();
    if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
      Fail(FRaw.Find(RawOf(comment), "--"), std::string(texts::XmlDoubleHyphen));
  }

  static pugi::xml_node NextInDocumentOrder(pugi::xml_node node, const pugi::xml_node& root) {
    if (node.first_child()) return node.first_child();
    while (node != root && !node.next_sibling()) node = node.parent();
    return node == root ? pugi::xml_node() : node.next_sibling();
  }

  void CheckAttributes(const pugi::xml_node& element) {
    // Elements have a handful of attributes, compared by name as they come; a
    // set only for the odd long list.
    constexpr int FewAttributes = 16;
    const char* seen[FewAttributes];
    int count = 0;
    std::unordered_set<std::string_view> many;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      bool duplicate = false;
      if (count < FewAttributes) {
        for (int i = 0; i < count && !duplicate; ++i)
          duplicate = seen[i][0] == name[0] && std::strcmp(seen[i], name) == 0;
        seen[count++] = name;
      } else {
        if (many.empty()) many.insert(seen, seen + FewAttributes);
        duplicate = !many.insert(name).second;
      }
      if (duplicate) return Fail(RawOf(name), texts::Format(texts::XmlDuplicateAttribute, {name}));
      CheckName(name);
      if (std::strpbrk(a.value(), "&<")) {
        CheckAttributeValue(RawOf(a.value()), name);
        if (FFault) return;
      }
    }
  }

  // A value as written, from after its opening quote to the closing one.
  void CheckAttributeValue(size_t at, const char* name) {
    const char32_t quote = FRaw.At(FRaw.Previous(at));
    for (; at < FRaw.Size() && !FFault; at = FRaw.Next(at)) {
      const char32_t c = FRaw.At(at);
      if (c == quote) return;
      if (c == '<') Fail(at, texts::Format(texts::XmlLessThanInAttribute, {name}));
      if (c == '&') CheckReference(at);
    }
  }

  // Text as written, up to the next markup.
  void CheckText(size_t at) {
    for (; at < FRaw.Size() && !FFault; at = FRaw.Next(at)) {
      const char32_t c = FRaw.At(at);
      if (c == '<') return;
      if (c == '&') CheckReference(at);
      if (c == ']' && FRaw.StartsWith(at, "]]>")) Fail(at, std::string(texts::XmlCdataEndInText));
    }
  }

  void CheckReference(size_t at) {
    if (std::string what = ReferenceFault(FRaw, at); !what.empty()) Fail(at, std::move(what));
  }

  // After the root element's last node: its end tags, then only blanks,
  // comments and processing instructions.
  void CheckAfterRoot(const pugi::xml_node& root) {
    pugi::xml_node last = root;
    while (last.last_child()) last = last.last_child();
    size_t at = RawOf(last);
    switch (last.type()) {
      case pugi::node_element: at = AfterStartTag(FRaw, at); break;
      case pugi::node_pcdata: at = TextEnd(FRaw, at); break;
      case pugi::node_cdata: at = AfterCdata(FRaw, at); break;
      case pugi::node_comment: at = AfterCommentBody(FRaw, at); break;
      case pugi::node_pi: at = AfterProcessingInstruction(FRaw, at); break;
      default: return;
    }
    while (at < FRaw.Size() && !FFault) {
      if (IsXmlSpace(FRaw.At(at))) {
        at = FRaw.Next(at);
      } else if (FRaw.StartsWith(at, "</")) {
        at = AfterEndTag(FRaw, at);
      } else if (FRaw.StartsWith(at, "<?")) {
        at = AfterProcessingInstruction(FRaw, at);
      } else if (FRaw.StartsWith(at, "<!--")) {
        at = AfterComment(FRaw, at);
      } else {
        Fail(at, std::string(texts::XmlTextOutsideRoot));
      }
    }
  }

  const pugi::xml_document& FDocument;
  TRawText FRaw;
  const char* FBase = nullptr;
  std::optional<TXmlFault> FFault;
};

}  // namespace

std::optional<TXmlFault> FindXmlFault(const pugi::xml_document& document, std::string_view bytes) {
  return TWellFormedWalk(document, bytes).Run();
}

}  // namespace coppervent
