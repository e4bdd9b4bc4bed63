#pragma once
// How the board's text is parsed: everything the reader may look at is kept;
// text of whitespace alone is layout.
#include <pugixml.hpp>

namespace coppervent {

inline constexpr unsigned BoardParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi;

}  // namespace coppervent
