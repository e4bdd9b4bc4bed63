#pragma once
// The XML declaration as XML 1.0 writes it: version first ("1." and digits),
// then perhaps encoding (a Latin letter, then letters, digits, '.', '_' or
// '-'), then perhaps standalone ("yes" or "no"), and nothing else. pugixml
// reads the declaration as any processing instruction with attributes, and
// keeps whatever names and values it is given.
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace coppervent {

struct TDeclarationFault {
  pugi::xml_attribute At;  // where it is; none for the declaration as a whole
  std::string What;
};

std::optional<TDeclarationFault> FindDeclarationFault(const pugi::xml_node& declaration);

}  // namespace coppervent
