// The exchange document over pugixml. The file is read once and parsed in
// place; its bytes as they were stay at hand through a read-only mapping: the
// place of the new elements and the precise position of a fault come from them.
// The save copies them from the file, checked against their hash. What identifies the file (size, a hash of its bytes, device, inode,
// modification time) is kept after the tree is dropped, so that "OK" can tell
// whether the file on disk is still the one read without parsing it again.
#include "file/xml_document.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <pugixml.hpp>
#include <system_error>
#include <thread>
#include <utility>

#include "base/errors.h"
#include "base/texts.h"
#include "file/parse_options.h"
#include "file/raw_text.h"
#include "file/safe_save.h"
#include "file/splice.h"

namespace coppervent {

namespace {

constexpr size_t ChunkSize = size_t{1} << 20;

class TFd {
public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

// What a path that is not a regular file is, for the message that refuses it.
std::string_view KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return texts::KindDirectory;
  if (S_ISFIFO(mode)) return texts::KindFifo;
  if (S_ISCHR(mode)) return texts::KindCharacterDevice;
  if (S_ISBLK(mode)) return texts::KindBlockDevice;
  if (S_ISSOCK(mode)) return texts::KindSocket;
  return texts::KindOther;
}

// Opens without blocking (a FIFO would wait for a writer for ever) and refuses
// anything that is not a regular file before a byte of it is read.
int OpenRegularFile(const std::string& fileName, struct stat& info) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    throw EXmlError(texts::Format(texts::CannotOpenFile, {fileName, std::strerror(errno)}));
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const mode_t mode = info.st_mode;
    ::close(fd);
    throw EXmlError(texts::Format(texts::NotARegularFile, {fileName, KindOf(mode)}));
  }
  return fd;
}

// Reads exactly size bytes; false when the file ends early or holds more.
bool ReadExactly(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, std::min(size - done, ChunkSize));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  char extra;
  ssize_t n;
  while ((n = ::read(fd, &extra, 1)) < 0 && errno == EINTR) {
  }
  return n == 0;
}

struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};

  static TFileIdentity Of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
  }
  bool operator==(const TFileIdentity& other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
  }
};

// The hash of a whole open file, read from its start, and its length.
uint64_t HashOfFile(int fd, uint64_t& length) {
  const std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(), XXH3_freeState);
  if (!state) throw std::bad_alloc();
  XXH3_64bits_reset(state.get());
  const std::unique_ptr<char[]> chunk(new char[ChunkSize]);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk.get(), ChunkSize, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    XXH3_64bits_update(state.get(), chunk.get(), static_cast<size_t>(n));
    at += n;
  }
  length = static_cast<uint64_t>(at);
  return XXH3_64bits_digest(state.get());
}

class TStreamWriter final : public pugi::xml_writer {
public:
  explicit TStreamWriter(TSaveStream& stream) : FStream(stream) {}
  void write(const void* data, size_t size) override { FStream.Put(data, size); }

private:
  TSaveStream& FStream;
};

// Copies the board from sourceFd into stream with the new elements spliced in
// at their place, hashing every byte read: ESaveError when the file no longer
// holds the bytes read (size and hash). false when the stream failed.
bool WriteSpliced(int sourceFd, uint64_t size, uint64_t hash, const TSplicePlace& place,
                  const TNewShapes& newShapes, TSaveStream& stream) {
  const std::string changed(texts::BoardChangedOnDisk);
  const std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(), XXH3_freeState);
  if (!state) throw std::bad_alloc();
  XXH3_64bits_reset(state.get());
  const std::unique_ptr<char[]> chunk(new char[ChunkSize]);
  uint64_t done = 0;
  // Copies (or, when keep is false, only reads) the file up to byte end.
  const auto copy = [&](uint64_t end, bool keep) {
    while (done < end && !stream.Failed()) {
      const ssize_t n = ::read(sourceFd, chunk.get(), static_cast<size_t>(std::min<uint64_t>(ChunkSize, end - done)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw ESaveError(changed);
      XXH3_64bits_update(state.get(), chunk.get(), static_cast<size_t>(n));
      if (keep) stream.Put(chunk.get(), static_cast<size_t>(n));
      done += static_cast<uint64_t>(n);
    }
  };
  copy(place.Offset, true);
  copy(place.Offset + place.Replace, false);  // the '/' of <Shapes/>
  TStreamWriter writer(stream);
  WriteSplicedElements(place, newShapes, writer);
  copy(size, true);
  if (stream.Failed()) return false;
  char extra;
  if (::read(sourceFd, &extra, 1) != 0 || XXH3_64bits_digest(state.get()) != hash) throw ESaveError(changed);
  return true;
}

// The file's bytes as read, mapped from the file rather than copied: they are
// needed only here and there (the place of the new elements, the position of a
// fault, the reader's checks of raw text), and a copy of a large board would
// cost its size again in fresh memory. Where the file system cannot map the
// file, they are copied after all.
class TMappedBytes {
public:
  TMappedBytes() = default;
  // buffer holds the bytes read: the copy kept where the file cannot be mapped.
  TMappedBytes(int fd, size_t size, const char* buffer) : FSize(size) {
    if (size == 0) return;
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (data != MAP_FAILED) {
      FData = static_cast<const char*>(data);
    } else {
      FCopy.assign(buffer, size);
    }
  }
  ~TMappedBytes() {
    if (FData) ::munmap(const_cast<char*>(FData), FSize);
  }
  TMappedBytes(TMappedBytes&& other) noexcept
      : FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)), FCopy(std::move(other.FCopy)) {}
  TMappedBytes& operator=(TMappedBytes&& other) noexcept {
    std::swap(FData, other.FData);
    std::swap(FSize, other.FSize);
    std::swap(FCopy, other.FCopy);
    return *this;
  }
  std::string_view View() const { return FData ? std::string_view(FData, FSize) : std::string_view(FCopy); }

private:
  const char* FData = nullptr;
  size_t FSize = 0;
  std::string FCopy;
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
  size_t Size = 0;
  std::string FileName;
  pugi::xml_encoding Encoding = pugi::encoding_utf8;
  bool Active = false;
  uint64_t Hash = 0;
  TFileIdentity Identity;
  TSplicePlace Place;
  TNewShapes NewShapes;

  void Drop() {
    Tree.Free();
    Document.reset();
    Bytes = TMappedBytes();
    Active = false;
  }
};

TXmlDocument::TXmlDocument() : FImpl(std::make_unique<Impl>()) {}
TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::LoadFromFile(const std::string& fileName) {
  Impl& d = *FImpl;
  d.Drop();
  d.Place = TSplicePlace{};
  d.FileName = fileName;

  struct stat info {};
  const TFd fd(OpenRegularFile(fileName, info));
  d.Size = static_cast<size_t>(info.st_size);
  // Read into a buffer from pugixml's allocator, which the document then owns
  // and parses in place. One spare byte so that an empty file still gets a
  // buffer of its own.
  void* buffer = pugi::get_memory_allocation_function()(d.Size + 1);
  if (!buffer) throw std::bad_alloc();
  struct stat after {};
  if (!ReadExactly(fd.Get(), static_cast<char*>(buffer), d.Size) || ::fstat(fd.Get(), &after) != 0 ||
      !(TFileIdentity::Of(after) == TFileIdentity::Of(info))) {
    pugi::get_memory_deallocation_function()(buffer);
    throw EXmlError(texts::Format(texts::FileChangedWhileRead, {fileName}));
  }
  d.Identity = TFileIdentity::Of(info);
  d.Hash = XXH3_64bits(buffer, d.Size);
  try {
    d.Bytes = TMappedBytes(fd.Get(), d.Size, static_cast<const char*>(buffer));
  } catch (...) {
    pugi::get_memory_deallocation_function()(buffer);
    throw;
  }

  // The document takes the buffer whatever the outcome and frees it itself.
  const auto parse = [&] {
    return d.Document.load_buffer_inplace_own(buffer, d.Size, BoardParseOptions, pugi::encoding_auto);
  };
  const pugi::xml_parse_result result = d.Tree.Parse(d.Document, parse);
  if (!result) {
    d.Tree.Free();
    d.Document.reset();
    // pugixml's offset counts bytes of its UTF-8 copy of the text.
    const TRawText raw(Bytes(), result.encoding);
    int line = 0;
    int column = 0;
    raw.LineAndColumn(raw.FromOffset(result.offset), line, column);
    d.Drop();
    throw EXmlError(texts::Format(texts::NotWellFormed,
                                  {fileName, std::to_string(line), std::to_string(column), result.description()}));
  }
  d.Encoding = result.encoding;
  d.Active = true;
  d.Place = FindSplicePlace(d.Document, Bytes(), d.Encoding);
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

TNewShapes& TXmlDocument::NewShapes() { return FImpl->NewShapes; }
const TNewShapes& TXmlDocument::NewShapes() const { return FImpl->NewShapes; }

bool TXmlDocument::SaveToFile(const std::string& fileName, const TFileSystemOps& ops) const {
  const Impl& d = *FImpl;
  if (d.NewShapes.Empty()) return false;
  if (d.FileName.empty()) throw ESaveError(texts::Format(texts::CannotSave, {fileName, texts::NoBoardRead}));
  if (!d.Place.Found) throw ESaveError(texts::Format(texts::CannotSave, {fileName, d.Place.Problem}));
  const std::string changed(texts::BoardChangedOnDisk);

  // The file is read again; its bytes must be those read at the start.
  const int sourceFd = ::open(d.FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (sourceFd < 0) throw ESaveError(changed);
  const TFd source(sourceFd);
  struct stat info {};
  if (::fstat(source.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<size_t>(info.st_size) != d.Size)
    throw ESaveError(changed);

  // Replacing the file read: it must still be the one read just before the rename.
  struct stat target {};
  const bool replacing = fileName == d.FileName || (::stat(fileName.c_str(), &target) == 0 &&
                                                    target.st_dev == d.Identity.Device &&
                                                    target.st_ino == d.Identity.Inode);
  TTargetCheck check;
  if (replacing) {
    check = [&d, &fileName](int fd) {
      struct stat now {};
      if (fd >= 0 && ::fstat(fd, &now) == 0) {
        if (TFileIdentity::Of(now) == d.Identity) return;
        uint64_t length = 0;
        if (static_cast<size_t>(now.st_size) == d.Size && HashOfFile(fd, length) == d.Hash && length == d.Size)
          return;
      }
      throw ESaveError(texts::Format(texts::BoardReplacedWhileSaving, {fileName}));
    };
  }

  SaveAtomically(
      fileName,
      [&](TSaveStream& stream) {
        return WriteSpliced(source.Get(), d.Size, d.Hash, d.Place, d.NewShapes, stream);
      },
      ops, check);
  return true;
}

}  // namespace coppervent
