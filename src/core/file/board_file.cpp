/*
 * Carries a board file from its path to bytes in memory and to a stamp that can recognise it
 * later. TBoardFile opens and checks the file, ReadInto fills the caller's buffer and hashes it,
 * and Map then takes that same filled buffer as its fallback, so ReadInto has to come first. The
 * descriptor opened at the start serves both steps, so they see one file even if the path is
 * renamed over in between.
 */
#include "file/board_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "base/errors.h"
#include "base/texts.h"
#include "file/mapping_guard.h"

namespace coppervent {

namespace {

// What a path that is not a regular file is, for the message that refuses it.
std::string_view KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return texts::KindDirectory;
  if (S_ISFIFO(mode)) return texts::KindFifo;
  if (S_ISCHR(mode)) return texts::KindCharacterDevice;
  if (S_ISBLK(mode)) return texts::KindBlockDevice;
  if (S_ISSOCK(mode)) return texts::KindSocket;
  return texts::KindOther;
}

// Reads exactly size bytes; false when the file ends early or holds more.
bool ReadExactly(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, std::min(size - done, FileChunkSize));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  // One byte past the end tells whether the file grew: opened at 10 bytes and now 11, this read
  // returns 1 and the result is false.
  char extra;
  ssize_t n;
  while ((n = ::read(fd, &extra, 1)) < 0 && errno == EINTR) {
  }
  return n == 0;
}

XXH3_state_t* StateOf(void* state) { return static_cast<XXH3_state_t*>(state); }

}  // namespace

TFileDescriptor::~TFileDescriptor() {
  if (FFd >= 0) ::close(FFd);
}

TFileDescriptor OpenForReading(const std::string& fileName) {
  return TFileDescriptor(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

TBoardFileIdentity TBoardFileIdentity::Of(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Nanoseconds count too, so a rewrite of equal length within the same second can still show.
bool TBoardFileIdentity::operator==(const TBoardFileIdentity& other) const {
  return Device == other.Device && Inode == other.Inode && Size == other.Size &&
         Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
}

TRunningHash::TRunningHash() : FState(XXH3_createState()) {
  if (!FState) throw std::bad_alloc();
  XXH3_64bits_reset(StateOf(FState));
}

TRunningHash::~TRunningHash() { XXH3_freeState(StateOf(FState)); }

void TRunningHash::Add(const void* data, size_t size) { XXH3_64bits_update(StateOf(FState), data, size); }

uint64_t TRunningHash::Digest() const { return XXH3_64bits_digest(StateOf(FState)); }

uint64_t HashOfBytes(const void* data, size_t size) { return XXH3_64bits(data, size); }

uint64_t HashOfFile(int fd, uint64_t& length) {
  TRunningHash hash;
  const std::unique_ptr<char[]> chunk(new char[FileChunkSize]);
  off_t at = 0;
  for (;;) {
    // pread leaves the descriptor's offset alone, so hashing does not disturb other reads through
    // it.
    const ssize_t n = ::pread(fd, chunk.get(), FileChunkSize, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    hash.Add(chunk.get(), static_cast<size_t>(n));
    at += n;
  }
  length = static_cast<uint64_t>(at);
  return hash.Digest();
}

TMappedBytes::TMappedBytes(int fd, size_t size, const char* buffer) : FSize(size) {
  // mmap refuses a length of zero; View() then gives the empty FCopy.
  if (size == 0) return;
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (data != MAP_FAILED) {
    FGuard = GuardMapping(static_cast<const char*>(data), size);
    if (FGuard >= 0) {
      FData = static_cast<const char*>(data);
      // A descriptor of its own lets Intact() work after the TBoardFile is closed. If duplication
      // fails it is -1, and Intact() relies on the guard alone.
      FFile = TFileDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
      return;
    }
    ::munmap(data, size);
  }
  FCopy.assign(buffer, size);
}

TMappedBytes::~TMappedBytes() {
  // The guard goes first: once unmapped, the addresses may be reused, and the handler must not put
  // zero pages there.
  UnguardMapping(FGuard);
  if (FData) ::munmap(const_cast<char*>(FData), FSize);
}

TMappedBytes::TMappedBytes(TMappedBytes&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)),
      FSize(std::exchange(other.FSize, 0)),
      FGuard(std::exchange(other.FGuard, -1)),
      FFile(std::move(other.FFile)),
      FCopy(std::move(other.FCopy)) {}

// The mapping held before passes to other, whose destructor unmaps it.
TMappedBytes& TMappedBytes::operator=(TMappedBytes&& other) noexcept {
  std::swap(FData, other.FData);
  std::swap(FSize, other.FSize);
  std::swap(FGuard, other.FGuard);
  std::swap(FFile, other.FFile);
  std::swap(FCopy, other.FCopy);
  return *this;
}

bool TMappedBytes::Intact() const {
  if (MappingLost(FGuard)) return false;
  struct stat now {};
  // With 4096-byte pages, a 5000-byte file cut to 4500 keeps its second page, so no SIGBUS marks
  // the guard; only the size shows the cut.
  return FFile.Get() < 0 || ::fstat(FFile.Get(), &now) != 0 || static_cast<size_t>(now.st_size) >= FSize;
}

TBoardFile::TBoardFile(const std::string& fileName) : FName(fileName), FFd(OpenForReading(fileName)) {
  if (FFd.Get() < 0) throw EXmlError(texts::Format(texts::CannotOpenFile, {fileName, std::strerror(errno)}));
  if (::fstat(FFd.Get(), &FInfo) != 0 || !S_ISREG(FInfo.st_mode))
    throw EXmlError(texts::Format(texts::NotARegularFile, {fileName, KindOf(FInfo.st_mode)}));
}

TBoardFileStamp TBoardFile::ReadInto(char* data) const {
  struct stat after {};
  // The second fstat must follow the read, and is compared with the one from opening, so a change
  // at any point between them is caught.
  if (!ReadExactly(FFd.Get(), data, Size()) || ::fstat(FFd.Get(), &after) != 0 ||
      !(TBoardFileIdentity::Of(after) == TBoardFileIdentity::Of(FInfo)))
    throw EXmlError(texts::Format(texts::FileChangedWhileRead, {FName}));
  return {Size(), HashOfBytes(data, Size()), TBoardFileIdentity::Of(FInfo)};
}

}  // namespace coppervent
