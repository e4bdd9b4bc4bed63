// The exchange document over pugixml. The file is read once and parsed in
// place; its bytes as they were stay at hand (board_file.h): the place of the
// new elements and the precise position of a fault come from them. What the
// save needs of the file read is kept after the tree is dropped, so that "OK"
// can save without parsing it again (spliced_save.h).
#include "file/xml_document.h"

#include <future>
#include <new>
#include <pugixml.hpp>
#include <system_error>
#include <thread>
#include <utility>

#include "base/errors.h"
#include "base/texts.h"
#include "file/board_file.h"
#include "file/parse_options.h"
#include "file/text/raw_text.h"
#include "file/save/splice.h"
#include "file/save/spliced_save.h"

namespace coppervent {

namespace {

// A buffer from pugixml's allocator, which a document then owns and parses in
// place. One spare byte so that an empty file still gets a buffer of its own.
class TParseBuffer {
public:
  explicit TParseBuffer(size_t size) : FData(pugi::get_memory_allocation_function()(size + 1)) {
    if (!FData) throw std::bad_alloc();
  }
  ~TParseBuffer() {
    if (FData) pugi::get_memory_deallocation_function()(FData);
  }
  TParseBuffer(const TParseBuffer&) = delete;
  TParseBuffer& operator=(const TParseBuffer&) = delete;
  char* Data() const { return static_cast<char*>(FData); }
  // Hands the buffer over to the document that parses it.
  void* Release() { return std::exchange(FData, nullptr); }

private:
  void* FData;
};

// Builds a document's tree on a thread of its own, which then waits to free it
// there. The allocator puts memory freed by the thread that took it straight
// back in its pool for every thread; memory freed by another thread waits for
// the thread that took it, and once that thread has ended, much of it is never
// taken again. Built here, the tree would share its pages with the board model
// read next and, once dropped, serve this thread alone, while the openings and
// the check, on other threads, took as much again.
class TTreeThread {
public:
  TTreeThread() = default;
  TTreeThread(const TTreeThread&) = delete;
  TTreeThread& operator=(const TTreeThread&) = delete;
  ~TTreeThread() { Free(); }

  // The result of parse(), which fills document, run on the thread; here when
  // no thread can be had, and the tree is then freed here too.
  template <class TParse>
  pugi::xml_parse_result Parse(pugi::xml_document& document, TParse parse) {
    Free();
    FRelease = std::promise<void>();
    std::promise<pugi::xml_parse_result> parsed;
    std::future<pugi::xml_parse_result> result = parsed.get_future();
    try {
      FThread = std::thread([&document, parse, parsed = std::move(parsed), release = FRelease.get_future()]() mutable {
        parsed.set_value(parse());
        release.wait();
        document.reset();
      });
    } catch (const std::system_error&) {
      return parse();
    }
    return result.get();
  }
  // Frees the tree on its thread, if it has one, and ends the thread.
  void Free() {
    if (!FThread.joinable()) return;
    FRelease.set_value();
    FThread.join();
  }

private:
  std::thread FThread;
  std::promise<void> FRelease;
};

}  // namespace

struct TXmlDocument::Impl {
  pugi::xml_document Document;
  // Declared after the document: it frees the tree before the document goes.
  TTreeThread Tree;
  TMappedBytes Bytes;
  std::string FileName;
  pugi::xml_encoding Encoding = pugi::encoding_utf8;
  bool Active = false;
  TBoardFileStamp Read;
  TSplicePlace Place;

  void Drop() {
    Tree.Free();
    Document.reset();
    Bytes = TMappedBytes();
    Active = false;
  }

  // Parses the buffer, which the document takes whatever the outcome and frees
  // itself; EXmlError, with the tree and the bytes dropped, when it fails.
  void Parse(void* buffer) {
    const auto parse = [&] {
      return Document.load_buffer_inplace_own(buffer, Read.Size, BoardParseOptions, pugi::encoding_auto);
    };
    const pugi::xml_parse_result result = Tree.Parse(Document, parse);
    if (!result) {
      Tree.Free();
      Document.reset();
      // pugixml's offset counts bytes of its UTF-8 copy of the text.
      const TRawText raw(Bytes.View(), result.encoding);
      int line = 0;
      int column = 0;
      raw.LineAndColumn(raw.FromOffset(result.offset), line, column);
      // Where the parse failed was found in the bytes: only worth saying if they are the file's.
      const bool intact = Bytes.Intact();
      Drop();
      if (!intact) throw EXmlError(texts::Format(texts::FileChangedWhileRead, {FileName}));
      throw EXmlError(texts::Format(texts::NotWellFormed,
                                    {FileName, std::to_string(line), std::to_string(column), result.description()}));
    }
    Encoding = result.encoding;
  }
};

TXmlDocument::TXmlDocument() : FImpl(std::make_unique<Impl>()) {}
TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::LoadFromFile(const std::string& fileName) {
  Impl& d = *FImpl;
  d.Drop();
  d.Place = TSplicePlace{};
  d.FileName = fileName;

  const TBoardFile file(fileName);
  TParseBuffer buffer(file.Size());
  d.Read = file.ReadInto(buffer.Data());
  d.Bytes = file.Map(buffer.Data());
  d.Parse(buffer.Release());
  d.Active = true;
  d.Place = FindSplicePlace(d.Document, Bytes(), d.Encoding);
  RefuseIfChangedWhileRead();
}

void TXmlDocument::RefuseIfChangedWhileRead() const {
  if (!FImpl->Bytes.Intact()) throw EXmlError(texts::Format(texts::FileChangedWhileRead, {FImpl->FileName}));
}

void TXmlDocument::SetActive(bool active) {
  if (active) {
    const std::string fileName = FImpl->FileName;
    LoadFromFile(fileName);
  } else {
    FImpl->Drop();
  }
}

bool TXmlDocument::Active() const { return FImpl->Active; }

const std::string& TXmlDocument::FileName() const { return FImpl->FileName; }

std::string_view TXmlDocument::Bytes() const { return FImpl->Bytes.View(); }

pugi::xml_document& TXmlDocument::Document() { return FImpl->Document; }
const pugi::xml_document& TXmlDocument::Document() const { return FImpl->Document; }

TXmlElement TXmlDocument::Top() const { return TXmlElement(FImpl->Document.internal_object()); }

std::optional<TXmlFault> TXmlDocument::FindFault() const { return FindXmlFault(FImpl->Document, Bytes()); }

bool TXmlDocument::SaveToFile(const std::string& fileName, const TNewShapes& added,
                              std::span<const TByteSpan> removed, const TFileSystemOps& ops) const {
  const Impl& d = *FImpl;
  if (added.Empty() && removed.empty()) return false;
  SaveSpliced({d.FileName, d.Read, d.Place, added, removed}, fileName, ops);
  return true;
}

std::vector<TByteSpan> TXmlDocument::RemovalSpans(std::span<const TXmlElement> elements) const {
  const Impl& d = *FImpl;
  // One reader of the bytes for all: in document order its walk to the offsets goes over them once.
  const TRawText raw(Bytes(), d.Encoding);
  std::vector<TByteSpan> spans;
  spans.reserve(elements.size());
  uint64_t last = 0;
  for (const TXmlElement& element : elements) {
    TByteSpan span = ElementRemovalSpan(raw, pugi::xml_node(element.Node()));
    // Kept apart from the others and from the place of the new elements, so that the copy stays in order.
    if (span.Begin < last || span.End > d.Place.Offset) span = {};
    if (!span.Empty()) last = span.End;
    spans.push_back(span);
  }
  return spans;
}

void TXmlDocument::SaveCopyToFile(const std::string& fileName, const TFileSystemOps& ops) const {
  const Impl& d = *FImpl;
  // A splice of nothing at the start: no Shapes element is opened or expanded.
  TSplicePlace nowhere;
  nowhere.Found = true;
  const TNewShapes none;
  SaveSpliced({d.FileName, d.Read, nowhere, none}, fileName, ops);
}

}  // namespace coppervent
