#include "file/text/reference_scan.h"

#include <algorithm>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "file/text/raw_scan.h"
#include "file/text/xml_characters.h"

namespace coppervent {

namespace {

// References are short; a longer run of digits is shown cut.
constexpr size_t LongestShown = 24;

// The reference at at ("&#...;") when it names a character XML forbids.
std::optional<std::string> ForbiddenAt(const TRawText& raw, size_t at) {
  std::string body;
  size_t p = raw.Next(raw.Next(at));
  for (; p < raw.Size() && raw.At(p) != ';' && body.size() <= LongestShown; p = raw.Next(p)) {
    const char32_t c = raw.At(p);
    if (c >= 0x80) return std::nullopt;
    body += static_cast<char>(c);
  }
  if (raw.At(p) != ';') return std::nullopt;  // malformed: the tree's check names it
  const std::optional<char32_t> value = CharacterReferenceValue(body);
  if (!value || IsXmlChar(*value)) return std::nullopt;
  return "&#" + body + ";";
}

// Where "&#" is no reference: from each comment, CDATA section, processing
// instruction (the declaration too) and document type to its end, in order.
std::vector<std::pair<size_t, size_t>> UnparsedStretches(const pugi::xml_document& document, const TRawText& raw) {
  std::vector<std::pair<size_t, size_t>> stretches;
  size_t doctype = TRawText::NoPosition;
  for (pugi::xml_node node = document.first_child(); node;) {
    const size_t at = raw.FromOffset(node.offset_debug());
    switch (node.type()) {
      case pugi::node_comment: stretches.emplace_back(at, AfterCommentBody(raw, at)); break;
      case pugi::node_cdata: stretches.emplace_back(at, AfterCdata(raw, at)); break;
      case pugi::node_pi:
      case pugi::node_declaration: stretches.emplace_back(at, AfterProcessingInstruction(raw, at)); break;
      case pugi::node_doctype: doctype = at; break;
      case pugi::node_element:
        // The document type ends before the root element starts.
        if (doctype != TRawText::NoPosition) stretches.emplace_back(doctype, at);
        doctype = TRawText::NoPosition;
        break;
      default: break;
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  std::sort(stretches.begin(), stretches.end());
  return stretches;
}

bool InsideAny(const std::vector<std::pair<size_t, size_t>>& stretches, size_t at) {
  auto after = std::upper_bound(stretches.begin(), stretches.end(), std::make_pair(at, TRawText::NoPosition));
  return after != stretches.begin() && at < std::prev(after)->second;
}

}  // namespace

std::optional<TForbiddenReference> FindForbiddenReference(const pugi::xml_document& document, const TRawText& raw) {
  std::optional<std::vector<std::pair<size_t, size_t>>> stretches;  // only needed once one is found
  for (size_t at = raw.Find(raw.Start(), "&#"); at < raw.Size(); at = raw.Find(raw.Next(at), "&#")) {
    std::optional<std::string> reference = ForbiddenAt(raw, at);
    if (!reference) continue;
    if (!stretches) stretches = UnparsedStretches(document, raw);
    if (!InsideAny(*stretches, at)) return TForbiddenReference{at, std::move(*reference)};
  }
  return std::nullopt;
}

}  // namespace coppervent
