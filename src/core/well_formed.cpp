// pugixml parses leniently and drops what it does not keep (text outside the
// root element), so the tree alone cannot tell every fault. The tree is walked
// once; the bytes are read only where the tree shows something that may be
// wrong (a '&', '<' or "]]>" in a value, "--" in a comment) and in the short
// stretches before and after the root element.
#include "well_formed.h"

#include <cstring>
#include <pugixml.hpp>
#include <unordered_set>

#include "declared_encoding.h"
#include "texts.h"
#include "units.h"

namespace coppervent {

namespace {

enum class TEncoding { Utf8, Latin1, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The encoding pugixml's automatic detection chooses for these bytes.
TEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.size() < 4) return TEncoding::Utf8;
  const auto d = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (d(0) == 0 && d(1) == 0 && d(2) == 0xFE && d(3) == 0xFF) return TEncoding::Utf32Be;
  if (d(0) == 0xFF && d(1) == 0xFE && d(2) == 0 && d(3) == 0) return TEncoding::Utf32Le;
  if (d(0) == 0xFE && d(1) == 0xFF) return TEncoding::Utf16Be;
  if (d(0) == 0xFF && d(1) == 0xFE) return TEncoding::Utf16Le;
  if (d(0) == 0xEF && d(1) == 0xBB && d(2) == 0xBF) return TEncoding::Utf8;
  if (d(0) == 0 && d(1) == 0 && d(2) == 0 && d(3) == '<') return TEncoding::Utf32Be;
  if (d(0) == '<' && d(1) == 0 && d(2) == 0 && d(3) == 0) return TEncoding::Utf32Le;
  if (d(0) == 0 && d(1) == '<') return TEncoding::Utf16Be;
  if (d(0) == '<' && d(1) == 0) return TEncoding::Utf16Le;
  const std::string encoding = AsciiLowerCase(DeclaredEncodingName(bytes));
  if (encoding == "iso-8859-1" || encoding == "latin1") return TEncoding::Latin1;
  return TEncoding::Utf8;
}

// The file's characters as they were written, by position in the bytes. pugixml
// reports places as offsets into its UTF-8 copy; FromOffset maps them back.
class TRawText {
public:
  explicit TRawText(std::string_view bytes) : FBytes(bytes), FEncoding(DetectEncoding(bytes)) {}

  size_t Size() const { return FBytes.size(); }
  // Characters come as the bytes of UTF-8 (as code points otherwise).
  bool Utf8() const { return FEncoding == TEncoding::Utf8; }

  // The character (for UTF-8, the byte; for UTF-16, the code unit) at `at`, and
  // where the next one starts; false at the end.
  bool Get(size_t at, char32_t& c, size_t& next) const {
    const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(FBytes[i])); };
    switch (FEncoding) {
      case TEncoding::Utf16Le:
      case TEncoding::Utf16Be:
        if (at + 2 > FBytes.size()) return false;
        c = FEncoding == TEncoding::Utf16Le ? b(at) | b(at + 1) << 8 : b(at) << 8 | b(at + 1);
        next = at + 2;
        return true;
      case TEncoding::Utf32Le:
      case TEncoding::Utf32Be:
        if (at + 4 > FBytes.size()) return false;
        c = FEncoding == TEncoding::Utf32Le ? b(at) | b(at + 1) << 8 | b(at + 2) << 16 | b(at + 3) << 24
                                            : b(at) << 24 | b(at + 1) << 16 | b(at + 2) << 8 | b(at + 3);
        next = at + 4;
        return true;
      default:
        if (at >= FBytes.size()) return false;
        c = b(at);
        next = at + 1;
        return true;
    }
  }

  char32_t At(size_t at) const {
    char32_t c = 0;
    size_t next = 0;
    return Get(at, c, next) ? c : 0;
  }
  size_t Next(size_t at) const {
    char32_t c = 0;
    size_t next = FBytes.size();
    Get(at, c, next);
    return next;
  }
  size_t Previous(size_t at) const { return at - UnitSize(); }

  // Whether the characters from `at` are the ASCII text.
  bool StartsWith(size_t at, std::string_view ascii) const {
    for (const char a : ascii) {
      char32_t c = 0;
      if (!Get(at, c, at) || c != static_cast<unsigned char>(a)) return false;
    }
    return true;
  }
  // Where the ASCII text is first found from `at`, or the end.
  size_t Find(size_t at, std::string_view ascii) const {
    for (; at < FBytes.size(); at = Next(at))
      if (StartsWith(at, ascii)) return at;
    return FBytes.size();
  }
  // The position after it.
  size_t After(size_t at, std::string_view ascii) const {
    at = Find(at, ascii);
    return at < FBytes.size() ? at + ascii.size() * UnitSize() : at;
  }

  // The position in the bytes of an offset into pugixml's UTF-8 copy. Calls in
  // document order walk the bytes once.
  size_t FromOffset(ptrdiff_t offset) {
    if (FEncoding == TEncoding::Utf8) return static_cast<size_t>(offset);
    if (offset < FMemoOffset) FMemoOffset = FMemoRaw = 0;
    char32_t c = 0;
    size_t next = 0;
    while (FMemoOffset < offset && Get(FMemoRaw, c, next)) {
      FMemoOffset += Utf8Length(c);
      FMemoRaw = next;
    }
    return FMemoRaw;
  }

  // Line and column (both from 1, columns in characters) of a position.
  void LineAndColumn(size_t raw, int& line, int& column) const {
    line = 1;
    column = 1;
    char32_t c = 0;
    for (size_t at = Start(), next = 0; at < raw && Get(at, c, next); at = next) {
      if (c == '\n') {
        ++line;
        column = 1;
      } else if (!IsTrailingUnit(c)) {
        ++column;
      }
    }
  }

  // Where the text starts: after the byte order mark, if there is one.
  size_t Start() const {
    if (FEncoding == TEncoding::Utf8) return FBytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    return At(0) == 0xFEFF ? Next(0) : 0;
  }

private:
  size_t UnitSize() const {
    switch (FEncoding) {
      case TEncoding::Utf16Le:
      case TEncoding::Utf16Be: return 2;
      case TEncoding::Utf32Le:
      case TEncoding::Utf32Be: return 4;
      default: return 1;
    }
  }
  // A UTF-8 continuation byte or a UTF-16 low surrogate: part of the character before.
  bool IsTrailingUnit(char32_t c) const {
    if (FEncoding == TEncoding::Utf8) return (c & 0xC0) == 0x80;
    return UnitSize() == 2 && c >= 0xDC00 && c < 0xE000;
  }
  // How many bytes pugixml's UTF-8 copy gives one character (or code unit) of the file.
  ptrdiff_t Utf8Length(char32_t c) const {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (UnitSize() == 2 && c >= 0xD800 && c < 0xE000) return c < 0xDC00 ? 4 : 0;
    return c < 0x10000 ? 3 : 4;
  }

  std::string_view FBytes;
  TEncoding FEncoding;
  ptrdiff_t FMemoOffset = 0;
  size_t FMemoRaw = 0;
};

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '-' || c == '.' || c >= 0x80;
}

bool IsCharacterReference(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  for (const char c : digits) {
    const bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
  }
  return true;
}

class TChecker {
public:
  TChecker(const pugi::xml_document& document, std::string_view bytes) : FDocument(document), FRaw(bytes) {}

  std::optional<TXmlFault> Run() {
    pugi::xml_node root;
    for (const pugi::xml_node node : FDocument.children())
      if (node.type() == pugi::node_element) {
        root = node;
        break;
      }
    if (!root) return std::nullopt;  // pugixml refuses a file without one
    // The bytes of the document are parsed in one piece, so every name and value
    // lies in one buffer, at its offset.
    FBase = root.name() - root.offset_debug();
    if (root.offset_debug() < 0) return std::nullopt;

    CheckBeforeRoot(FRaw.Previous(FRaw.FromOffset(root.offset_debug())));
    if (!FFault) CheckTopLevel();
    if (!FFault) CheckTree(root);
    if (!FFault) CheckAfterRoot(root);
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
      if (IsBlank(FRaw.At(at))) {
        at = FRaw.Next(at);
      } else if (at != start && FRaw.StartsWith(at, "<?xml") && IsBlank(FRaw.At(at + 5 * (FRaw.Next(at) - at)))) {
        Fail(at, std::string(texts::XmlMisplacedDeclaration));
      } else if (FRaw.StartsWith(at, "<?")) {
        at = FRaw.After(at, "?>");
      } else if (FRaw.StartsWith(at, "<!--")) {
        at = FRaw.After(FRaw.Next(FRaw.Next(at)), "-->");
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
        at = FRaw.Previous(FRaw.After(FRaw.Next(FRaw.Next(at)), "-->"));
      } else if (inSubset && FRaw.StartsWith(at, "<?")) {
        at = FRaw.Previous(FRaw.After(at, "?>"));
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

  // The reference that starts at '&': one of the five predefined entities or a
  // character reference; no others are declared.
  void CheckReference(size_t at) {
    constexpr size_t LongestShown = 64;
    std::string name;
    size_t p = FRaw.Next(at);
    for (; p < FRaw.Size() && name.size() < LongestShown; p = FRaw.Next(p)) {
      const char32_t c = FRaw.At(p);
      if (!(IsNameChar(c) || (c == '#' && name.empty()))) break;
      if (FRaw.Utf8())
        name += static_cast<char>(c);
      else
        AppendUtf8(name, c);
    }
    if (FRaw.At(p) != ';' || name.empty())
      return Fail(at, std::string(texts::XmlBareAmpersand));
    for (const char* predefined : {"lt", "gt", "amp", "quot", "apos"})
      if (name == predefined) return;
    if (name[0] == '#') {
      if (!IsCharacterReference(name)) Fail(at, texts::Format(texts::XmlBadReference, {"&" + name + ";"}));
      return;
    }
    Fail(at, texts::Format(texts::XmlUndefinedEntity, {"&" + name + ";"}));
  }

  // After the root element's last node: its end tags, then only blanks,
  // comments and processing instructions.
  void CheckAfterRoot(const pugi::xml_node& root) {
    pugi::xml_node last = root;
    while (last.last_child()) last = last.last_child();
    size_t at = RawOf(last);
    switch (last.type()) {
      case pugi::node_element: at = SkipStartTag(at); break;
      case pugi::node_pcdata: at = SkipText(at); break;
      case pugi::node_cdata: at = FRaw.After(at, "]]>"); break;
      case pugi::node_comment: at = FRaw.After(at, "-->"); break;
      case pugi::node_pi: at = FRaw.After(at, "?>"); break;
      default: return;
    }
    while (at < FRaw.Size() && !FFault) {
      if (IsBlank(FRaw.At(at))) {
        at = FRaw.Next(at);
      } else if (FRaw.StartsWith(at, "</")) {
        at = FRaw.After(at, ">");
      } else if (FRaw.StartsWith(at, "<?")) {
        at = FRaw.After(at, "?>");
      } else if (FRaw.StartsWith(at, "<!--")) {
        at = FRaw.After(FRaw.Next(FRaw.Next(at)), "-->");
      } else {
        Fail(at, std::string(texts::XmlTextOutsideRoot));
      }
    }
  }

  size_t SkipStartTag(size_t at) {
    char32_t quote = 0;
    for (; at < FRaw.Size(); at = FRaw.Next(at)) {
      const char32_t c = FRaw.At(at);
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return FRaw.Next(at);
      }
    }
    return at;
  }

  size_t SkipText(size_t at) {
    while (at < FRaw.Size() && FRaw.At(at) != '<') at = FRaw.Next(at);
    return at;
  }

  const pugi::xml_document& FDocument;
  TRawText FRaw;
  const char* FBase = nullptr;
  std::optional<TXmlFault> FFault;
};

}  // namespace

std::optional<TXmlFault> FindXmlFault(const pugi::xml_document& document, std::string_view bytes) {
  return TChecker(document, bytes).Run();
}

}  // namespace coppervent
