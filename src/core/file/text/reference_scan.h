#pragma once
// Character references to what XML forbids ("&#0;", a surrogate, a value
// beyond Unicode, most control characters). pugixml decodes them like any
// other, and "&#0;" even ends the value where it stands, so they are looked
// for in the bytes as written: in text and attribute values, not in comments,
// CDATA sections, processing instructions or the document type, where "&#"
// is no reference.
#include <cstddef>
#include <optional>
#include <string>

#include "file/text/raw_text.h"

namespace pugi {
class xml_document;
}

namespace coppervent {

struct TForbiddenReference {
  size_t At = 0;          // the '&', in the bytes
  std::string Reference;  // as written, "&#0;"
};

std::optional<TForbiddenReference> FindForbiddenReference(const pugi::xml_document& document, const TRawText& raw);

}  // namespace coppervent
