/*
 * Copies text byte by byte, swapping control characters for visible escapes, and separately puts
 * the program's name before a message.
 */
#include "terminal_text.h"

#include <string>

namespace coppervent {

namespace {

void AppendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char Digits[] = "0123456789abcdef";
  out += "\\x";
  // High four bits first: 0x1b gives "\x1b".
  out += Digits[byte >> 4];
  out += Digits[byte & 0xf];
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test below.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      AppendHexEscape(out, byte);
    } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // U+0080..U+009F: the C1 controls, CSI among them.
      AppendHexEscape(out, byte);
      // Takes the second byte too, so the loop does not visit it again: U+009B becomes "\xc2\x9b".
      AppendHexEscape(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

// Adds the prefix only; control characters in text are not escaped here.
std::string CliMessage(std::string_view text) { return "coppervent-cli: " + std::string(text); }

}  // namespace coppervent
