#pragma once
// The exchange document: load a file, drop the parsed tree while keeping what
// the save needs, and save by splicing the new Shape elements into the bytes
// that were read (atomically). pugixml stays behind this header so that the
// window never sees it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "file/save/new_shapes.h"
#include "file/save/safe_save.h"
#include "file/save/splice.h"
#include "file/text/well_formed.h"
#include "file/xml_nodes.h"

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
}  // namespace pugi

namespace coppervent {

class TXmlDocument {
public:
  TXmlDocument();
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Reads the file (a regular file only, refused with a message saying what it
  // is otherwise) and parses it; EXmlError (with line and column) when it is
  // not well-formed. Also notes where a save puts the new elements, and what
  // identifies the file for the checks before a save.
  void LoadFromFile(const std::string& fileName);
  // false drops the parsed tree and the bytes, keeping the file name and what a
  // save needs; true reads and parses FileName anew.
  void SetActive(bool active);
  bool Active() const;
  const std::string& FileName() const;
  // The file's bytes exactly as read; valid while the document is loaded.
  std::string_view Bytes() const;
  // EXmlError, "changed while it was being read", when the file was cut short
  // under Bytes() (which then read as zeros where it was cut): whatever was made
  // of those bytes is not the board's. A file changed in any other way is the
  // save's to refuse (SaveToFile).
  void RefuseIfChangedWhileRead() const;

  pugi::xml_document& Document();
  const pugi::xml_document& Document() const;
  // The parsed document as the readers see it: its children are the top-level elements.
  TXmlElement Top() const;
  // What the parse let pass but XML forbids, or what we cannot keep (see well_formed.h).
  std::optional<TXmlFault> FindFault() const;

  // Writes the file as read with the elements `added` spliced in, to fileName,
  // through a temporary file in the same folder and a rename; ESaveError on any
  // failure, with every file left as it was. The file read must still hold
  // the bytes read; when fileName is that file, it must still be the one read
  // just before the rename. Returns false, touching nothing, when there are no
  // new elements.
  // ops: the file-system calls, replaceable in tests as for SaveAtomically.
  // removed: stretches of the file read to leave out (RemovalSpans); a save
  // with nothing added and nothing removed touches nothing.
  bool SaveToFile(const std::string& fileName, const TNewShapes& added, std::span<const TByteSpan> removed = {},
                  const TFileSystemOps& ops = TFileSystemOps::Default()) const;
  // What a save leaves out to remove each of these elements of the loaded
  // document (in document order), with the layout around it (ElementRemovalSpan):
  // empty for one whose end is not found, or that reaches past where the new
  // elements go.
  std::vector<TByteSpan> RemovalSpans(std::span<const TXmlElement> elements) const;
  // The file as read, byte for byte and with no new element, to fileName (not
  // the file read itself), by the same safe save: a run told to write its result
  // elsewhere leaves that result there even when it adds nothing.
  void SaveCopyToFile(const std::string& fileName, const TFileSystemOps& ops = TFileSystemOps::Default()) const;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace coppervent
