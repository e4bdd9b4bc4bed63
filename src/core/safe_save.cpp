// The save goes through a temporary file next to the target so that a crash, a
// full disk or a failed rename never leaves the user's board half written.
#include "safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "errors.h"

namespace coppervent {

namespace fs = std::filesystem;

namespace {

// Zero means that the failed call set no errno; strerror(0) would put a text such as "Success"
// into an error message.
std::string ErrnoText(int error) { return error ? std::strerror(error) : "unknown error"; }

// The file a save must replace: the final target of a symlink chain (dangling
// or not), so that the link itself stays a link.
fs::path ResolveTarget(const fs::path& path) {
  fs::path target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    // A path that does not exist is no symlink either, so a dangling link ends here with the name
    // of the file to be created.
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    const fs::path link = fs::read_symlink(target, ec);
    if (ec) throw ESaveError("Cannot save \"" + path.string() + "\": " + ec.message() + ".");
    // A relative link counts from the folder that holds the link, not from the working directory:
    // /a/board pointing to b/x gives /a/b/x. The bound on the hops ends a chain that points back
    // to itself.
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  throw ESaveError("Cannot save \"" + path.string() + "\": too many levels of symbolic links.");
}

mode_t NewFileMode() {
  // umask can only be read by setting it; this runs on the one thread that saves.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // A umask of 022 gives 0644. A new board needs this because mkstemp creates its file readable by
  // the owner alone.
  return 0666 & ~mask;
}

constexpr size_t SaveBufferSize = size_t{1} << 20;

// Owns the temporary file and its name. Unless Keep is called, the destructor removes the file, so
// an exception anywhere in the save leaves no stray file behind.
class TTemporaryFile {
public:
  explicit TTemporaryFile(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // The file must be in the target's folder, since rename cannot cross file systems. For
    // board.xml the pattern is .board.xml.XXXXXX; mkstemp overwrites the X's in place, so the real
    // name can be read from pattern only after the call.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      throw ESaveError("Cannot create a temporary file in \"" + folder.string() + "\": " + ErrnoText(errno) + ".");
    }
    FPath = pattern;
    FFile = ::fdopen(fd, "wb");
    // The destructor does not run when a constructor throws, so the descriptor and the file are
    // released by hand here. errno is copied first because close and unlink may change it.
    if (!FFile) {
      const int error = errno;
      ::close(fd);
      ::unlink(FPath.c_str());
      throw ESaveError("Cannot open the temporary file \"" + FPath + "\": " + ErrnoText(error) + ".");
    }
  }
  ~TTemporaryFile() {
    if (FFile) std::fclose(FFile);
    if (!FKept) ::unlink(FPath.c_str());
  }
  std::FILE* File() const { return FFile; }
  const std::string& Path() const { return FPath; }
  // fclose reports the last delayed write error.
  int Close() {
    const int result = std::fclose(FFile);
    // The stream is gone even when fclose reports an error; the null keeps the destructor from
    // closing it a second time.
    FFile = nullptr;
    return result;
  }
  void Keep() { FKept = true; }

private:
  std::string FPath;
  std::FILE* FFile = nullptr;
  bool FKept = false;
};

// Works as best effort: by now the target is already replaced, so a failure is not reported as a
// failed save.
void SyncFolder(const fs::path& target) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is durable once the folder is; a failure here loses nothing
  ::close(fd);
}

}  // namespace

TFileSystemOps TFileSystemOps::Default() {
  TFileSystemOps ops;
  ops.Write = [](const void* data, size_t size, std::FILE* file) { return std::fwrite(data, 1, size, file); };
  ops.Flush = [](std::FILE* file) {
    // fflush must come first: fsync sees only what has left the stdio buffer.
    if (std::fflush(file) != 0) return -1;
    return ::fsync(::fileno(file));
  };
  ops.Rename = [](const char* from, const char* to) { return std::rename(from, to); };
  return ops;
}

TSaveStream::TSaveStream(const TFileSystemOps& ops, std::FILE* file) : FOps(ops), FFile(file) {
  FBuffer.reserve(SaveBufferSize);
}

// Collects the bytes and drains each time the buffer is full. From an empty buffer, 2.5 MiB make
// two writes of 1 MiB and leave 0.5 MiB for Finish. After a failure each further call returns
// false at once.
bool TSaveStream::Put(const void* data, size_t size) {
  if (FFailed) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // Never zero, because a full buffer is drained before the loop goes on; so every round makes
    // progress.
    const size_t room = SaveBufferSize - FBuffer.size();
    const size_t part = size < room ? size : room;
    FBuffer.insert(FBuffer.end(), bytes, bytes + part);
    bytes += part;
    size -= part;
    if (FBuffer.size() == SaveBufferSize && !Drain()) return false;
  }
  return true;
}

// Writes the last, partly filled buffer. Without this call the end of the document would be
// missing from the file.
bool TSaveStream::Finish() { return !FFailed && Drain(); }

bool TSaveStream::Drain() {
  if (FBuffer.empty()) return true;
  // A short write need not set errno; clearing it keeps an older error out of the message.
  errno = 0;
  if (FOps.Write(FBuffer.data(), FBuffer.size(), FFile) != FBuffer.size()) {
    FFailed = true;
    FError = errno;
    return false;
  }
  FBuffer.clear();
  return true;
}

void SaveAtomically(const std::string& path, const std::function<bool(TSaveStream&)>& write,
                    const TFileSystemOps& ops) {
  // Throws, and the unwinding destroys the temporary file object, which deletes the file while the
  // target stays as it was.
  const auto fail = [&](const std::string& what, int error) {
    throw ESaveError("Cannot save \"" + path + "\": " + what + ": " + ErrnoText(error) + ".");
  };

  const fs::path target = ResolveTarget(path);
  struct stat original {};
  const bool exists = ::stat(target.c_str(), &original) == 0;
  // rename would put a plain file in place of a device or a pipe, so these are refused before
  // anything is created.
  if (exists && !S_ISREG(original.st_mode)) {
    throw ESaveError("Cannot save \"" + path + "\": it is not a regular file.");
  }

  TTemporaryFile temporary(target);
  const int fd = ::fileno(temporary.File());
  if (exists) {
    // Keep the owner when we may (root saving someone's board); the mode always.
    if (original.st_uid != ::geteuid() || original.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, original.st_uid, original.st_gid);
    }
    // Comes after fchown, which may clear the set-user-ID and set-group-ID bits. The mask 07777
    // drops the file type from st_mode.
    if (::fchmod(fd, original.st_mode & 07777) != 0) fail("cannot set the permissions", errno);
  } else if (::fchmod(fd, NewFileMode()) != 0) {
    fail("cannot set the permissions", errno);
  }

  TSaveStream stream(ops, temporary.File());
  const bool written = write(stream);
  // Checked before the result of write, so that a disk error is reported with its own cause and
  // not as a document that could not be written.
  if (stream.Failed() || !stream.Finish()) fail("cannot write \"" + temporary.Path() + "\"", stream.Error());
  if (!written) throw ESaveError("Cannot save \"" + path + "\": the document could not be written.");
  errno = 0;
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // a file with missing content.
  if (ops.Flush(temporary.File()) != 0) fail("cannot flush \"" + temporary.Path() + "\" to disk", errno);
  errno = 0;
  if (temporary.Close() != 0) fail("cannot close \"" + temporary.Path() + "\"", errno);
  errno = 0;
  if (ops.Rename(temporary.Path().c_str(), target.c_str()) != 0) {
    fail("cannot replace \"" + target.string() + "\"", errno);
  }
  // Only after the rename has succeeded: the temporary name no longer exists, and there is nothing
  // left to delete.
  temporary.Keep();
  SyncFolder(target);
}

}  // namespace coppervent
