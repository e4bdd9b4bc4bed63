// The save goes through a temporary file next to the target so that a crash, a
// full disk or a failed rename never leaves the user's board half written.
#include "file/save/safe_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/errors.h"
#include "base/texts.h"

namespace coppervent {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::string(error ? std::strerror(error) : texts::UnknownError); }

// The file a save must replace: the final target of a symlink chain (dangling
// or not), so that the link itself stays a link.
fs::path ResolveTarget(const fs::path& path) {
  fs::path target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    const fs::path link = fs::read_symlink(target, ec);
    if (ec) throw ESaveError(texts::Format(texts::CannotSave, {path.string(), ec.message()}));
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  throw ESaveError(texts::Format(texts::CannotSave, {path.string(), texts::TooManySymbolicLinks}));
}

mode_t NewFileMode() {
  // umask can only be read by setting it; this runs on the one thread that saves.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

constexpr size_t SaveBufferSize = size_t{1} << 20;

// The temporary file of the save in progress, removed when the process is told
// to stop. One save at a time owns it; a second one at the same time (never in
// the programs, perhaps in a test) goes without.
constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
char gTemporaryPath[PATH_MAX];
volatile sig_atomic_t gTemporaryArmed = 0;
std::atomic<bool> gCleanupTaken{false};
struct sigaction gPreviousActions[3];
bool gInstalled[3];

extern "C" void RemoveTemporaryOnSignal(int signal) {
  if (gTemporaryArmed) ::unlink(gTemporaryPath);
  gTemporaryArmed = 0;
  // The program's own handling of the signal (by default, ending) follows once this returns.
  for (size_t i = 0; i < 3; ++i)
    if (CleanupSignals[i] == signal && gInstalled[i]) ::sigaction(signal, &gPreviousActions[i], nullptr);
  ::raise(signal);
}

class TSignalCleanup {
public:
  // Creates the file from pattern with mkstemp, with the signals held off until
  // its name is registered; the descriptor, or -1 with errno.
  int Create(std::string& pattern) {
    if (pattern.size() >= sizeof gTemporaryPath || gCleanupTaken.exchange(true)) return ::mkstemp(pattern.data());
    FOwner = true;
    sigset_t block, previous;
    sigemptyset(&block);
    for (const int signal : CleanupSignals) sigaddset(&block, signal);
    ::sigprocmask(SIG_BLOCK, &block, &previous);
    const int fd = ::mkstemp(pattern.data());
    const int error = errno;
    if (fd >= 0) {
      std::memcpy(gTemporaryPath, pattern.c_str(), pattern.size() + 1);
      gTemporaryArmed = 1;
      for (size_t i = 0; i < 3; ++i) {
        struct sigaction current {};
        ::sigaction(CleanupSignals[i], nullptr, &current);
        gInstalled[i] = current.sa_handler != SIG_IGN;  // an ignored signal stays ignored
        if (!gInstalled[i]) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(CleanupSignals[i], &action, &gPreviousActions[i]);
      }
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
  }
  // The file is gone or has become the target: nothing to remove any more.
  void Release() {
    if (!FOwner) return;
    gTemporaryArmed = 0;
    for (size_t i = 0; i < 3; ++i)
      if (gInstalled[i]) ::sigaction(CleanupSignals[i], &gPreviousActions[i], nullptr);
    gCleanupTaken = false;
    FOwner = false;
  }
  ~TSignalCleanup() { Release(); }

private:
  bool FOwner = false;
};

class TTemporaryFile {
public:
  explicit TTemporaryFile(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    std::string pattern =
        (folder / TemporaryNamePattern(target.filename().string(), nameMax > 0 ? static_cast<size_t>(nameMax) : 255))
            .string();
    const int fd = FCleanup.Create(pattern);
    if (fd < 0) {
      throw ESaveError(texts::Format(texts::CannotCreateTemporary, {folder.string(), ErrnoText(errno)}));
    }
    FPath = pattern;
    FFile = ::fdopen(fd, "wb");
    if (!FFile) {
      const int error = errno;
      ::close(fd);
      ::unlink(FPath.c_str());
      throw ESaveError(texts::Format(texts::CannotOpenTemporary, {FPath, ErrnoText(error)}));
    }
  }
  ~TTemporaryFile() {
    if (FFile) std::fclose(FFile);
    if (!FKept) ::unlink(FPath.c_str());
    FCleanup.Release();
  }
  std::FILE* File() const { return FFile; }
  const std::string& Path() const { return FPath; }
  // fclose reports the last delayed write error.
  int Close() {
    const int result = std::fclose(FFile);
    FFile = nullptr;
    return result;
  }
  void Keep() {
    FKept = true;
    FCleanup.Release();
  }

private:
  TSignalCleanup FCleanup;
  std::string FPath;
  std::FILE* FFile = nullptr;
  bool FKept = false;
};

// Extended attributes of the original, ACLs among them, onto the new file.
void CopyExtendedAttributes(const fs::path& target, int to, const std::string& path) {
  const int from = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (from < 0) return;  // nothing readable to copy from
  std::string names;
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size > 0) {
    names.resize(static_cast<size_t>(size));
    size = ::flistxattr(from, names.data(), names.size());
  }
  std::string value;
  for (size_t at = 0; size > 0 && at < static_cast<size_t>(size); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<size_t>(length));
    length = ::fgetxattr(from, name, value.data(), value.size());
    if (length < 0) continue;
    if (::fsetxattr(to, name, value.data(), static_cast<size_t>(length), 0) != 0) {
      const int error = errno;
      // Labels the system sets itself (security.*) are its business, not the file's content.
      if (std::string_view(name).rfind("security.", 0) == 0) continue;
      ::close(from);
      throw ESaveError(texts::Format(texts::CannotSaveError,
                                     {path, texts::Format(texts::CannotCopyAttribute, {name}), ErrnoText(error)}));
    }
  }
  ::close(from);
}

// The file at target, open and locked, once the lock is held on the file the
// path still names; -1 when there is no file there.
int LockCurrentTarget(const fs::path& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat locked {}, named {};
    if (::fstat(fd, &locked) == 0 && ::stat(target.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino)
      return fd;
    ::close(fd);  // replaced while we waited: lock the new one
  }
  return -1;
}

void SyncFolder(const fs::path& target) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is durable once the folder is; a failure here loses nothing
  ::close(fd);
}

[[noreturn]] void Refuse(const std::string& path, std::string_view why) {
  throw ESaveError(texts::Format(texts::CannotSave, {path, why}));
}

[[noreturn]] void Fail(const std::string& path, std::string_view what, int error) {
  throw ESaveError(texts::Format(texts::CannotSaveError, {path, what, ErrnoText(error)}));
}

// Refuses, before anything is written, an existing target that the save must
// not replace.
void CheckReplaceable(const std::string& path, const fs::path& target, const struct stat& original) {
  if (!S_ISREG(original.st_mode)) Refuse(path, texts::TargetNotRegular);
  // The rename would go through, as the folder is writable; the file itself says no.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    Refuse(path, error == EROFS ? std::string(texts::TargetOnReadOnlyFileSystem)
                                : texts::Format(texts::TargetNotWritable, {ErrnoText(error)}));
  }
  if (original.st_nlink > 1) Refuse(path, texts::Format(texts::TargetHardLinks, {std::to_string(original.st_nlink)}));
}

// The new file at fd gets the original's owner, group, permissions and extended
// attributes, or, with no original, the permissions of a new file.
void KeepAttributes(const std::string& path, const fs::path& target, const struct stat* original, int fd) {
  if (!original) {
    if (::fchmod(fd, NewFileMode()) != 0) Fail(path, texts::CannotSetPermissions, errno);
    return;
  }
  // The new file may already have them (a folder that passes on its group).
  struct stat fresh {};
  const bool same = ::fstat(fd, &fresh) == 0 && fresh.st_uid == original->st_uid && fresh.st_gid == original->st_gid;
  if (!same && ::fchown(fd, original->st_uid, original->st_gid) != 0) {
    const int error = errno;
    const std::string owner = std::to_string(original->st_uid);
    const std::string group = std::to_string(original->st_gid);
    Fail(path, texts::Format(texts::CannotKeepOwner, {owner, group}), error);
  }
  if (::fchmod(fd, original->st_mode & 07777) != 0) Fail(path, texts::CannotSetPermissions, errno);
  CopyExtendedAttributes(target, fd, path);
}

// The new content, made by write, into the temporary file, and on to the disk.
void WriteTemporary(const std::string& path, TTemporaryFile& temporary,
                    const std::function<bool(TSaveStream&)>& write, const TFileSystemOps& ops) {
  TSaveStream stream(ops, temporary.File());
  const bool written = write(stream);
  if (stream.Failed() || !stream.Finish())
    Fail(path, texts::Format(texts::CannotWriteTemporary, {temporary.Path()}), stream.Error());
  if (!written) Refuse(path, texts::DocumentNotWritten);
  errno = 0;
  if (ops.Flush(temporary.File()) != 0) {
    const int error = errno;
    Fail(path, texts::Format(texts::CannotFlushTemporary, {temporary.Path()}), error);
  }
  errno = 0;
  if (temporary.Close() != 0) {
    const int error = errno;
    Fail(path, texts::Format(texts::CannotCloseTemporary, {temporary.Path()}), error);
  }
}

// Renames the temporary file over target, once checkTarget, if given, has let
// the file then at the target pass, under its lock.
void Replace(const std::string& path, const fs::path& target, TTemporaryFile& temporary, const TFileSystemOps& ops,
             const TTargetCheck& checkTarget) {
  int lock = -1;
  if (checkTarget) {
    lock = LockCurrentTarget(target);
    try {
      checkTarget(lock);
    } catch (...) {
      if (lock >= 0) ::close(lock);
      throw;
    }
  }
  errno = 0;
  const int renamed = ops.Rename(temporary.Path().c_str(), target.c_str());
  const int renameError = errno;
  if (lock >= 0) ::close(lock);  // releases the lock, now on the replaced file
  if (renamed != 0) Fail(path, texts::Format(texts::CannotReplace, {target.string()}), renameError);
  temporary.Keep();
}

}  // namespace

TFileSystemOps TFileSystemOps::Default() {
  TFileSystemOps ops;
  ops.Write = [](const void* data, size_t size, std::FILE* file) {
    const size_t written = std::fwrite(data, 1, size, file);
    if (written != size) return written;
    // What stayed in the stream's buffer must reach the file now, or its
    // failure (a full disk, a size limit) would be seen by no one.
    if (std::fflush(file) != 0) return size_t{0};
    // Start writing back what is written so far, so that the disk works while
    // the rest is made and the final fsync has little left to wait for.
    ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
    return written;
  };
  ops.Flush = [](std::FILE* file) {
    if (std::fflush(file) != 0) return -1;
    return ::fsync(::fileno(file));
  };
  ops.Rename = [](const char* from, const char* to) { return std::rename(from, to); };
  return ops;
}

TSaveStream::TSaveStream(const TFileSystemOps& ops, std::FILE* file) : FOps(ops), FFile(file) {
  FBuffer.reserve(SaveBufferSize);
}

bool TSaveStream::Put(const void* data, size_t size) {
  if (FFailed) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const size_t room = SaveBufferSize - FBuffer.size();
    const size_t part = size < room ? size : room;
    FBuffer.insert(FBuffer.end(), bytes, bytes + part);
    bytes += part;
    size -= part;
    if (FBuffer.size() == SaveBufferSize && !Drain()) return false;
  }
  return true;
}

bool TSaveStream::Finish() { return !FFailed && Drain(); }

bool TSaveStream::Drain() {
  if (FBuffer.empty()) return true;
  errno = 0;
  if (FOps.Write(FBuffer.data(), FBuffer.size(), FFile) != FBuffer.size()) {
    FFailed = true;
    FError = errno;
    return false;
  }
  FBuffer.clear();
  return true;
}

std::string TemporaryNamePattern(const std::string& targetName, size_t nameMax) {
  constexpr size_t Extra = 8;  // "." before, ".XXXXXX" after
  std::string name = targetName;
  if (nameMax > Extra && name.size() > nameMax - Extra) {
    size_t keep = nameMax - Extra;
    // Never cut a UTF-8 character in two.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name.resize(keep);
  }
  return "." + name + ".XXXXXX";
}

void SaveAtomically(const std::string& path, const std::function<bool(TSaveStream&)>& write,
                    const TFileSystemOps& ops, const TTargetCheck& checkTarget) {
  const fs::path target = ResolveTarget(path);
  struct stat original {};
  const bool exists = ::stat(target.c_str(), &original) == 0;
  if (exists) CheckReplaceable(path, target, original);

  TTemporaryFile temporary(target);
  KeepAttributes(path, target, exists ? &original : nullptr, ::fileno(temporary.File()));
  WriteTemporary(path, temporary, write, ops);
  Replace(path, target, temporary, ops, checkTarget);
  SyncFolder(target);
}

}  // namespace coppervent
