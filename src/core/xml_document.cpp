// The exchange document over pugixml: parsing in place from a buffer pugixml
// owns (boards can be large), remembering the encoding for the save, and
// precise positions when the file is not well-formed.
#include "xml_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

#include "errors.h"
#include "safe_save.h"

namespace coppervent {

namespace {

// Keep everything a later save must carry through; whitespace-only text is layout.
constexpr unsigned ParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi;

// pugixml indents the saved tree itself; never add a declaration the file lacked.
constexpr unsigned SaveFlags = pugi::format_indent | pugi::format_no_declaration;

// Indentation grows with depth, so a pathologically deep file would grow with
// the square of its depth. Boards are a handful of levels deep; beyond this the
// document is written without indentation.
constexpr int MaxIndentedDepth = 100;

bool DeeperThan(const pugi::xml_node& root, int limit) {
  int depth = 0;
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.first_child()) {
      if (++depth > limit) return true;
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == root) return false;
    }
    if (node) node = node.next_sibling();
  }
  return false;
}

// The whole file in a buffer from pugixml's allocator, so the document can own it.
struct TFileBuffer {
  void* data = nullptr;
  size_t size = 0;
};

TFileBuffer ReadWholeFile(const std::string& fileName) {
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (!file) throw EXmlError("Cannot open the file \"" + fileName + "\": " + std::strerror(errno));
  TFileBuffer buffer;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(file) : -1;
  ok = ok && length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    buffer.size = static_cast<size_t>(length);
    // One spare byte so that an empty file still gets a buffer of its own.
    buffer.data = pugi::get_memory_allocation_function()(buffer.size + 1);
    ok = buffer.data && std::fread(buffer.data, 1, buffer.size, file) == buffer.size;
  }
  std::fclose(file);
  if (!ok) {
    if (buffer.data) pugi::get_memory_deallocation_function()(buffer.data);
    throw EXmlError("Cannot read the file \"" + fileName + "\".");
  }
  return buffer;
}

bool StartsWithBom(const unsigned char* b, size_t n) {
  return (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ||
         (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) ||
         (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF);
}

// The next code point of the raw file in the given encoding; false at the end.
bool NextCodePoint(const std::string& raw, size_t& at, pugi::xml_encoding encoding, unsigned& cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(raw[i]); };
  switch (encoding) {
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be: {
      if (at + 2 > raw.size()) return false;
      const bool le = encoding == pugi::encoding_utf16_le;
      cp = le ? byte(at) | byte(at + 1) << 8 : byte(at) << 8 | byte(at + 1);
      at += 2;
      return true;
    }
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be: {
      if (at + 4 > raw.size()) return false;
      const bool le = encoding == pugi::encoding_utf32_le;
      cp = le ? byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | static_cast<unsigned>(byte(at + 3)) << 24
              : static_cast<unsigned>(byte(at)) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
      at += 4;
      return true;
    }
    default:  // one byte at a time: Latin-1 characters, or the bytes of UTF-8
      if (at >= raw.size()) return false;
      cp = byte(at++);
      return true;
  }
}

// pugixml's offset counts UTF-8 bytes of the text it parsed; walk the raw file
// in its own encoding to turn that into a line and a column (both from 1).
void LineAndColumn(const std::string& raw, pugi::xml_encoding encoding, ptrdiff_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  size_t at = 0;
  ptrdiff_t done = 0;
  unsigned cp = 0;
  const bool utf8 = encoding != pugi::encoding_utf16_le && encoding != pugi::encoding_utf16_be &&
                    encoding != pugi::encoding_utf32_le && encoding != pugi::encoding_utf32_be &&
                    encoding != pugi::encoding_latin1;
  while (done < offset && NextCodePoint(raw, at, encoding, cp)) {
    if (utf8) {
      done += 1;
      // Continuation bytes belong to the character already counted.
      if ((cp & 0xC0) == 0x80) continue;
    } else {
      done += cp < 0x80 ? 1 : cp < 0x800 ? 2 : (cp >= 0xD800 && cp < 0xE000) ? 2 : cp < 0x10000 ? 3 : 4;
    }
    if (cp == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

std::string ReadRaw(const std::string& fileName) {
  std::string raw;
  if (std::FILE* file = std::fopen(fileName.c_str(), "rb")) {
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) raw.append(chunk, n);
    std::fclose(file);
  }
  return raw;
}

class TStreamWriter final : public pugi::xml_writer {
public:
  explicit TStreamWriter(TSaveStream& stream) : FStream(stream) {}
  void write(const void* data, size_t size) override { FStream.Put(data, size); }

private:
  TSaveStream& FStream;
};

}  // namespace

struct TXmlDocument::Impl {
  pugi::xml_document Document;
  std::string FileName;
  std::string Bytes;
  pugi::xml_encoding Encoding = pugi::encoding_utf8;
  bool HadBom = false;
  bool Active = false;
};

TXmlDocument::TXmlDocument() : FImpl(std::make_unique<Impl>()) {}
TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::LoadFromFile(const std::string& fileName) {
  Impl& d = *FImpl;
  d.Document.reset();
  d.Active = false;
  d.FileName = fileName;
  const TFileBuffer buffer = ReadWholeFile(fileName);
  d.HadBom = StartsWithBom(static_cast<const unsigned char*>(buffer.data), buffer.size);
  // The parse works in place: keep the bytes as read.
  d.Bytes.assign(static_cast<const char*>(buffer.data), buffer.size);
  // The document takes the buffer whatever the outcome and frees it itself.
  const pugi::xml_parse_result result =
      d.Document.load_buffer_inplace_own(buffer.data, buffer.size, ParseOptions, pugi::encoding_auto);
  if (!result) {
    d.Document.reset();
    d.Bytes.clear();
    int line = 0;
    int column = 0;
    // The buffer was parsed in place; the positions come from a fresh read.
    LineAndColumn(ReadRaw(fileName), result.encoding, result.offset, line, column);
    throw EXmlError("The file \"" + fileName + "\" is not well-formed XML: line " + std::to_string(line) +
                    ", column " + std::to_string(column) + ": " + result.description() + ".");
  }
  d.Encoding = result.encoding;
  d.Active = true;
}

void TXmlDocument::SetActive(bool active) {
  if (active) {
    const std::string fileName = FImpl->FileName;
    LoadFromFile(fileName);
  } else {
    FImpl->Document.reset();
    FImpl->Bytes.clear();
    FImpl->Bytes.shrink_to_fit();
    FImpl->Active = false;
  }
}

bool TXmlDocument::Active() const { return FImpl->Active; }

const std::string& TXmlDocument::FileName() const { return FImpl->FileName; }

std::string_view TXmlDocument::Bytes() const { return FImpl->Bytes; }

void TXmlDocument::SaveToFile(const std::string& fileName) const {
  const Impl& d = *FImpl;
  // A dropped tree is empty: saving it would wipe the board.
  if (!d.Active) throw ESaveError("Cannot save \"" + fileName + "\": the document is not loaded.");
  unsigned flags = SaveFlags | (d.HadBom ? pugi::format_write_bom : 0u);
  if (DeeperThan(d.Document, MaxIndentedDepth)) flags = (flags & ~pugi::format_indent) | pugi::format_raw;
  SaveAtomically(fileName, [&](TSaveStream& stream) {
    TStreamWriter writer(stream);
    d.Document.save(writer, "  ", flags, d.Encoding);
    return !stream.Failed();
  });
}

pugi::xml_document& TXmlDocument::Document() { return FImpl->Document; }
const pugi::xml_document& TXmlDocument::Document() const { return FImpl->Document; }

}  // namespace coppervent
