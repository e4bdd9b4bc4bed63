/*
 * Reads text from a document whose declaration names an encoding that the XML parser does not
 * decode itself. The constructor takes the name from the declaration and, unless it is empty or
 * one of the listed UTF-8, ASCII and Latin-1 names, opens an iconv converter to UTF-8 and checks
 * it on ASCII markup. ElementTextAsUtf8 then finds an element's text in the original bytes,
 * converts each piece and only then resolves line ends and references, since these yield UTF-8.
 * Conversion uses the one converter held by the object, reset before each piece.
 */
#include "file/text/declared_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <pugixml.hpp>

#include "base/ascii_text.h"
#include "base/errors.h"
#include "base/texts.h"

namespace coppervent {

namespace {

iconv_t Converter(void* converter) { return static_cast<iconv_t>(converter); }

bool Convert(void* converter, std::string_view in, std::string& out) {
  // Drops any shift state left by an earlier conversion, including one that failed halfway.
  iconv(Converter(converter), nullptr, nullptr, nullptr, nullptr);
  // A first guess at the size: 10 bytes of input get 46 bytes of room. When that is too little,
  // E2BIG leads to doubling below.
  out.assign(in.size() * 3 + 16, '\0');
  char* from = const_cast<char*>(in.data());
  size_t fromLeft = in.size();
  size_t done = 0;
  for (;;) {
    // Taken anew each round, because the resize below can move the buffer; from and fromLeft keep
    // their progress, so conversion resumes at done.
    char* to = out.data() + done;
    size_t toLeft = out.size() - done;
    const size_t result = fromLeft ? iconv(Converter(converter), &from, &fromLeft, &to, &toLeft)
                                   : iconv(Converter(converter), nullptr, nullptr, &to, &toLeft);
    done = out.size() - toLeft;
    if (result != static_cast<size_t>(-1) && fromLeft == 0) {
      if (iconv(Converter(converter), nullptr, nullptr, &to, &toLeft) == static_cast<size_t>(-1)) return false;
      out.resize(out.size() - toLeft);
      return true;
    }
    // Bytes that are invalid or cut off in the source encoding fail the whole conversion; only a
    // full output buffer is retried.
    if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
    out.resize(out.size() * 2);
  }
}

// What pugixml does to text: line ends become '\n', references their characters
// (the file passed the well-formedness check, so there are no others).
std::string DecodeText(std::string_view text, bool references) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    // In CDATA, references is false and '&' is plain text. An '&' with no ';' after it is kept
    // too.
    const size_t end = references && c == '&' ? text.find(';', i) : std::string_view::npos;
    if (end == std::string_view::npos) {
      out += c;
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    static constexpr std::pair<std::string_view, char> Predefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    bool known = false;
    for (const auto& [entity, character] : Predefined)
      if (name == entity) {
        out += character;
        known = true;
      }
    if (!known && name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t code = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // The digits must be used up to the last one, so "#12a" is not taken as 12. For "&#x41;" the
      // digits are "41", the code is 65 and 'A' is appended.
      known = error == std::errc() && end == digits.data() + digits.size() && code <= 0x10FFFF;
      if (known) AppendUtf8(out, code);
    }
    if (!known) {
      out += c;
      continue;
    }
    // This is the position of the ';', not the inner end of the digits; the loop's ++i then steps
    // past it.
    i = end;
  }
  return out;
}

}  // namespace

// The caller keeps c at or below 0x10FFFF, as DecodeText does. U+00E9 takes the two-byte branch
// and gives C3 A9; U+20AC takes the three-byte one and gives E2 82 AC.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Empty when there is no declaration, no encoding in it or no matching closing quote. The result
// points into bytes and keeps the case as written.
std::string_view DeclaredEncodingName(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return {};
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  at += 8;
  while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '=')) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  const size_t end = declaration.find(declaration[at], at + 1);
  if (end == std::string_view::npos) return {};
  return declaration.substr(at + 1, end - at - 1);
}

TDeclaredEncoding::TDeclaredEncoding(std::string_view bytes, const std::string& fileName) : FBytes(bytes) {
  // A byte order mark or a wide encoding makes the declaration start otherwise:
  // pugixml has decoded those to UTF-8, as it decodes Latin-1.
  const std::string declared(DeclaredEncodingName(bytes));
  const std::string name = AsciiLowerCase(declared);
  if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii" ||
      name == "iso-8859-1" || name == "latin1")
    return;
  const auto refuse = [&] {
    throw EXmlError(texts::Format(texts::UnsupportedEncoding, {fileName, declared}));
  };
  const iconv_t converter = iconv_open("UTF-8", declared.c_str());
  // iconv_open reports failure as -1, not null, so the test comes before FConverter is set; refuse
  // always throws.
  if (converter == reinterpret_cast<iconv_t>(-1)) refuse();
  FConverter = converter;
  // The markup was parsed as ASCII: the encoding must write ASCII as ASCII
  // (UTF-16 declared over 8-bit bytes, or EBCDIC, does not).
  static constexpr std::string_view Ascii =
      "<?xml version=\"1.0\"?>&;#'= \t\r\n/ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-:[]";
  std::string converted;
  if (!Convert(FConverter, Ascii, converted) || converted != Ascii) {
    // The destructor does not run when the constructor throws, so the converter is closed here.
    iconv_close(Converter(FConverter));
    FConverter = nullptr;
    refuse();
  }
  FName = declared;
}

TDeclaredEncoding::~TDeclaredEncoding() {
  if (FConverter) iconv_close(Converter(FConverter));
}

// Needs an open converter. Text around child elements and comments is joined: "A&amp;B<!--x-->C"
// gives "A&BC". On false, text may already hold earlier pieces.
bool TDeclaredEncoding::ElementTextAsUtf8(const TXmlElement& xmlElement, std::string& text) const {
  const pugi::xml_node element(xmlElement.Node());
  text.clear();
  // The tree was parsed from these bytes in one piece: a value's offset is its place in them.
  const char* base = element.name() - element.offset_debug();
  for (const pugi::xml_node child : element.children()) {
    const bool cdata = child.type() == pugi::node_cdata;
    if (child.type() != pugi::node_pcdata && !cdata) continue;
    const size_t start = static_cast<size_t>(child.value() - base);
    // The end is searched for in the original bytes, since the parser's in-place decoding can
    // shorten a value. CDATA may contain '<', so only "]]>" ends it.
    const size_t end = cdata ? FBytes.find("]]>", start) : FBytes.find('<', start);
    if (start > FBytes.size() || end == std::string_view::npos) return false;
    std::string utf8;
    if (!Convert(FConverter, FBytes.substr(start, end - start), utf8)) return false;
    text += DecodeText(utf8, !cdata);
  }
  return true;
}

}  // namespace coppervent
