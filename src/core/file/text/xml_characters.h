#pragma once
// The characters XML 1.0 allows: in a document at all (its Char production),
// and in names (NameStartChar, NameChar). pugixml checks names only as far as
// ASCII goes and decodes any character reference it is given, so these finish
// the job: a name or a reference that XML forbids makes a file that other
// readers, the host's among them, refuse.
#include <cstddef>
#include <optional>
#include <string_view>

namespace coppervent {

bool IsXmlChar(char32_t c);
bool IsNameStartChar(char32_t c);
bool IsNameChar(char32_t c);

// The character that the reference with this body stands for: "65" or "x41"
// from "&#65;" or "&#x41;". Values beyond Unicode come back as 0x110000 (never
// wrapped round into an allowed one); nothing when the body is not one.
std::optional<char32_t> CharacterReferenceValue(std::string_view body);

// The byte offset of the first character of a UTF-8 name that XML does not
// allow there; npos when there is none. Bytes that are not UTF-8 are passed
// over: in a file of another 8-bit encoding they are that encoding's letters.
size_t BadNameCharacter(std::string_view name);

}  // namespace coppervent
