#pragma once
// Text that only matters as ASCII: names of the file's own words.
#include <string>
#include <string_view>

namespace coppervent {

// 'A' to 'Z' lowered, every other byte kept. The names matched this way are
// ASCII; the C library's tolower follows the locale (in Turkish, 'I' does not
// lower to 'i').
std::string AsciiLowerCase(std::string_view text);

}  // namespace coppervent
