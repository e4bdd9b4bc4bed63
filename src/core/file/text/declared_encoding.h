#pragma once
// Files that declare an 8-bit encoding other than UTF-8 and Latin-1 (say
// windows-1252) are parsed byte for byte, so the tree holds their names in that
// encoding. The window shows UTF-8: the names it shows are decoded here from the
// bytes as written. The document itself is never changed, so the save keeps the
// file's own bytes.
#include <string>
#include <string_view>

#include "file/xml_nodes.h"

namespace coppervent {

// The character's UTF-8 bytes appended to text.
void AppendUtf8(std::string& text, char32_t c);

// The encoding="..." of the declaration that starts the bytes; empty when there is none.
std::string_view DeclaredEncodingName(std::string_view bytes);

class TDeclaredEncoding {
public:
  // From the file's bytes (its declaration); EXmlError when the declared
  // encoding is one we cannot read.
  TDeclaredEncoding(std::string_view bytes, const std::string& fileName);
  ~TDeclaredEncoding();
  TDeclaredEncoding(const TDeclaredEncoding&) = delete;
  TDeclaredEncoding& operator=(const TDeclaredEncoding&) = delete;

  // The declared name, e.g. "windows-1252"; empty when the tree is UTF-8 already.
  const std::string& Name() const { return FName; }
  // The text of an element (its text and CDATA children) as UTF-8; false when
  // its bytes are not text in the declared encoding.
  bool ElementTextAsUtf8(const TXmlElement& element, std::string& text) const;

private:
  std::string_view FBytes;
  std::string FName;
  void* FConverter = nullptr;  // an iconv_t; null when nothing needs converting
};

}  // namespace coppervent
