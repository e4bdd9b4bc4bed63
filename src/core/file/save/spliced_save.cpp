#include "file/save/spliced_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <pugixml.hpp>

#include "base/errors.h"
#include "base/texts.h"

namespace coppervent {

namespace {

class TStreamWriter final : public pugi::xml_writer {
public:
  explicit TStreamWriter(TSaveStream& stream) : FStream(stream) {}
  void write(const void* data, size_t size) override { FStream.Put(data, size); }

private:
  TSaveStream& FStream;
};

// The board file read again into the stream, in stretches, hashing every byte
// read so that the end can tell whether they were still the bytes read.
class TSplicedCopy {
public:
  // sourceFd and stream: borrowed for the copy.
  TSplicedCopy(int sourceFd, TSaveStream& stream)
      : FSourceFd(sourceFd), FStream(stream), FChunk(new char[FileChunkSize]) {}

  // Copies (or, when keep is false, only reads) the file up to byte end;
  // ESaveError when it ends first.
  void To(uint64_t end, bool keep) {
    while (FDone < end && !FStream.Failed()) {
      const ssize_t n =
          ::read(FSourceFd, FChunk.get(), static_cast<size_t>(std::min<uint64_t>(FileChunkSize, end - FDone)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw ESaveError(std::string(texts::BoardChangedOnDisk));
      FHash.Add(FChunk.get(), static_cast<size_t>(n));
      if (keep) FStream.Put(FChunk.get(), static_cast<size_t>(n));
      FDone += static_cast<uint64_t>(n);
    }
  }
  // Whether the file ends where the copy stands and what was read hashes to hash.
  bool EndsAs(uint64_t hash) const {
    char extra;
    return ::read(FSourceFd, &extra, 1) == 0 && FHash.Digest() == hash;
  }

private:
  int FSourceFd;
  TSaveStream& FStream;
  TRunningHash FHash;
  std::unique_ptr<char[]> FChunk;
  uint64_t FDone = 0;
};

// Copies the board from sourceFd into stream with the new elements spliced in
// at their place: ESaveError when the file no longer holds the bytes read
// (size and hash). false when the stream failed.
bool WriteSpliced(int sourceFd, const TSplicedBoard& board, TSaveStream& stream) {
  const TSplicePlace& place = board.Place;
  TSplicedCopy copy(sourceFd, stream);
  for (const TByteSpan& removed : board.Removed) {
    copy.To(removed.Begin, true);
    copy.To(removed.End, false);
  }
  copy.To(place.Offset, true);
  copy.To(place.Offset + place.Replace, false);  // the '/' of <Shapes/>
  TStreamWriter writer(stream);
  WriteSplicedElements(place, board.NewShapes, writer);
  copy.To(board.Read.Size, true);
  if (stream.Failed()) return false;
  if (!copy.EndsAs(board.Read.Hash)) throw ESaveError(std::string(texts::BoardChangedOnDisk));
  return true;
}

// The file is read again; its bytes must be those read at the start.
TFileDescriptor OpenTheFileRead(const TSplicedBoard& board) {
  TFileDescriptor source = OpenForReading(board.FileName);
  struct stat info {};
  if (source.Get() < 0 || ::fstat(source.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<size_t>(info.st_size) != board.Read.Size)
    throw ESaveError(std::string(texts::BoardChangedOnDisk));
  return source;
}

// Whether the file open at fd (-1 for none) is the one read: the same file
// untouched, or one holding the same bytes.
bool IsTheFileRead(int fd, const TBoardFileStamp& read) {
  struct stat now {};
  if (fd < 0 || ::fstat(fd, &now) != 0) return false;
  if (TBoardFileIdentity::Of(now) == read.Identity) return true;
  uint64_t length = 0;
  return static_cast<size_t>(now.st_size) == read.Size && HashOfFile(fd, length) == read.Hash && length == read.Size;
}

// Replacing the file read: it must still be the one read just before the rename.
TTargetCheck ReplacedFileCheck(const TSplicedBoard& board, const std::string& fileName) {
  struct stat target {};
  const bool replacing = fileName == board.FileName || (::stat(fileName.c_str(), &target) == 0 &&
                                                        target.st_dev == board.Read.Identity.Device &&
                                                        target.st_ino == board.Read.Identity.Inode);
  if (!replacing) return {};
  return [&board, &fileName](int fd) {
    if (!IsTheFileRead(fd, board.Read))
      throw ESaveError(texts::Format(texts::BoardReplacedWhileSaving, {fileName}));
  };
}

}  // namespace

void SaveSpliced(const TSplicedBoard& board, const std::string& fileName, const TFileSystemOps& ops) {
  if (board.FileName.empty()) throw ESaveError(texts::Format(texts::CannotSave, {fileName, texts::NoBoardRead}));
  if (!board.Place.Found) throw ESaveError(texts::Format(texts::CannotSave, {fileName, board.Place.Problem}));
  const TFileDescriptor source = OpenTheFileRead(board);
  const TTargetCheck check = ReplacedFileCheck(board, fileName);
  SaveAtomically(
      fileName, [&](TSaveStream& stream) { return WriteSpliced(source.Get(), board, stream); }, ops, check);
}

}  // namespace coppervent
