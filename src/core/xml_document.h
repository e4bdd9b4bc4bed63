#pragma once
// The exchange document: load a file, drop the parsed tree while keeping the
// file name, parse the same file again, and save (atomically). pugixml stays
// behind this header so that the window never sees it.
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace coppervent {

class TXmlDocument {
public:
  TXmlDocument();
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Parses the file; EXmlError (with line and column) when it is not well-formed.
  // Whitespace-only text is dropped; declaration, doctype, comments and
  // processing instructions are kept for a later save.
  void LoadFromFile(const std::string& fileName);
  // false drops the parsed tree and keeps the file name; true parses FileName anew.
  void SetActive(bool active);
  bool Active() const;
  const std::string& FileName() const;
  // The file's bytes exactly as read; valid while the document is loaded.
  std::string_view Bytes() const;
  // Writes the document to fileName through a temporary file in the same folder
  // and a rename, in the encoding it was read in; ESaveError on any failure,
  // with the original left as it was.
  void SaveToFile(const std::string& fileName) const;

  pugi::xml_document& Document();
  const pugi::xml_document& Document() const;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace coppervent
