#pragma once
// The board file on disk: opened only when it is a regular file, read whole in
// one go, known again later by what identifies it and by a hash of its bytes,
// and its bytes kept at hand through a read-only mapping rather than a copy.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace coppervent {

// The files are read in pieces of this size.
inline constexpr size_t FileChunkSize = size_t{1} << 20;

// An open file descriptor, closed when it goes; -1 for none.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  // The descriptor held before goes to other, which closes it.
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    std::swap(FFd, other.FFd);
    return *this;
  }
  ~TFileDescriptor();
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

// Opens a file for reading without blocking (a FIFO would wait for a writer for
// ever); the descriptor is -1, with errno, when it cannot be opened.
TFileDescriptor OpenForReading(const std::string& fileName);

// What tells the board file on disk from another one, or from itself changed.
struct TBoardFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};

  static TBoardFileIdentity Of(const struct stat& info);
  bool operator==(const TBoardFileIdentity& other) const;
};

// The board file as it was read. Kept after the tree and the bytes are dropped,
// so that a save can tell whether the file on disk is still the one read
// without parsing it again.
struct TBoardFileStamp {
  size_t Size = 0;
  uint64_t Hash = 0;  // of its bytes
  TBoardFileIdentity Identity;
};

// The hash of bytes given in pieces; the same as HashOfBytes of them all.
class TRunningHash {
public:
  TRunningHash();
  ~TRunningHash();
  TRunningHash(const TRunningHash&) = delete;
  TRunningHash& operator=(const TRunningHash&) = delete;
  void Add(const void* data, size_t size);
  uint64_t Digest() const;

private:
  void* FState;  // an XXH3 state, owned
};

uint64_t HashOfBytes(const void* data, size_t size);
// The hash of a whole open file, read from its start, and its length.
uint64_t HashOfFile(int fd, uint64_t& length);

// The file's bytes as read, mapped from the file rather than copied: they are
// needed only here and there (the place of the new elements, the position of a
// fault, the reader's checks of raw text), and a copy of a large board would
// cost its size again in fresh memory. Where the file system cannot map the
// file, they are copied after all. A file truncated under the mapping reads as
// zeros where it was cut, never as a crash; Intact() tells.
class TMappedBytes {
public:
  TMappedBytes() = default;
  // buffer holds the bytes read: the copy kept where the file cannot be mapped.
  TMappedBytes(int fd, size_t size, const char* buffer);
  ~TMappedBytes();
  TMappedBytes(TMappedBytes&& other) noexcept;
  TMappedBytes& operator=(TMappedBytes&& other) noexcept;
  std::string_view View() const { return FData ? std::string_view(FData, FSize) : std::string_view(FCopy); }
  // False once the file was cut short under the mapping: a part of View() read
  // as zeros, or would (mapping_guard.h; the last page reads as zeros past the
  // file's end without a fault).
  bool Intact() const;

private:
  const char* FData = nullptr;
  size_t FSize = 0;
  int FGuard = -1;
  TFileDescriptor FFile{-1};  // the file mapped, to see whether it was cut short
  std::string FCopy;
};

class TBoardFile {
public:
  // Opens the file, refusing anything that is not a regular file before a byte
  // of it is read: EXmlError saying why it cannot be opened, or what it is.
  explicit TBoardFile(const std::string& fileName);
  size_t Size() const { return static_cast<size_t>(FInfo.st_size); }
  // Reads the whole file into data, Size() bytes of room; EXmlError when the
  // file ends early, holds more or changes while it is read.
  TBoardFileStamp ReadInto(char* data) const;
  // The bytes read into data, mapped from the file (or copied from data).
  TMappedBytes Map(const char* data) const { return TMappedBytes(FFd.Get(), Size(), data); }

private:
  std::string FName;
  TFileDescriptor FFd;
  struct stat FInfo {};
};

}  // namespace coppervent
