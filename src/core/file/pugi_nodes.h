#pragma once
// The file layer's own steps over pugixml's tree, for the code that works on
// the tree itself. Only elements count here: comments, processing instructions
// (which have names too) and text are passed over.
#include <pugixml.hpp>

namespace coppervent {

inline bool IsElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

// The first child element; empty when there is none.
inline pugi::xml_node FirstChildElement(const pugi::xml_node& parent) {
  pugi::xml_node node = parent.first_child();
  while (node && !IsElement(node)) node = node.next_sibling();
  return node;
}

// The first child element of that exact name; empty when there is none.
inline pugi::xml_node FirstChildElementNamed(const pugi::xml_node& parent, const char* name) {
  for (const pugi::xml_node child : parent.children(name))
    if (IsElement(child)) return child;
  return {};
}

// The last child element; empty when there is none.
inline pugi::xml_node LastChildElement(const pugi::xml_node& parent) {
  pugi::xml_node node = parent.last_child();
  while (node && !IsElement(node)) node = node.previous_sibling();
  return node;
}

// The next sibling element; empty when there is none.
inline pugi::xml_node NextSiblingElement(const pugi::xml_node& node) {
  pugi::xml_node next = node.next_sibling();
  while (next && !IsElement(next)) next = next.next_sibling();
  return next;
}

}  // namespace coppervent
