#pragma once
// Names from the board file and from the command line reach the terminal: a
// control character in them (an escape sequence, a carriage return) could
// rewrite what the user sees, so it is shown as an escape instead.
#include <string>
#include <cstddef>
#include <string_view>

namespace coppervent {

// The text with every control character (C0, DEL and, UTF-8 encoded, C1)
// replaced by a visible escape: "\n", "\r", "\t", otherwise "\xHH" per byte.
std::string TerminalText(std::string_view text);

// A message of the program's own: its name first, as tools' messages start.
std::string CliMessage(std::string_view text);

}  // namespace coppervent
