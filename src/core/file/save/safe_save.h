#pragma once
// Replacing the user's file without ever leaving it truncated or missing:
// write a temporary file in the same folder, flush it to disk, give it the
// original's permissions, rename it over the original (over a symlink's target).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace coppervent {

// The file-system calls the save makes, replaceable so tests can make each one fail.
struct TFileSystemOps {
  std::function<size_t(const void* data, size_t size, std::FILE* file)> Write;
  std::function<int(std::FILE* file)> Flush;  // fflush + fsync; 0 on success
  std::function<int(const char* from, const char* to)> Rename;
  static TFileSystemOps Default();
};

// Where the new content goes: buffered, and every byte reaches the temporary
// file through ops.Write, so a failing write is seen and large boards are never
// held twice in memory.
class TSaveStream {
public:
  TSaveStream(const TFileSystemOps& ops, std::FILE* file);
  // false once anything has failed; later calls write nothing.
  bool Put(const void* data, size_t size);
  // Writes what is still buffered.
  bool Finish();
  bool Failed() const { return FFailed; }
  int Error() const { return FError; }

private:
  bool Drain();

  const TFileSystemOps& FOps;
  std::FILE* FFile;
  std::vector<char> FBuffer;
  bool FFailed = false;
  int FError = 0;
};

// Called just before the rename with the file then at the target, open for
// reading and locked (flock, exclusive), or -1 when there is none; throws to
// stop the save. The lock keeps two saves that check this way from both
// passing their checks before either renames.
using TTargetCheck = std::function<void(int fd)>;

// Calls write(stream) to produce the new content into a temporary file next to
// path, then replaces path with it. write returns false when it could not write
// everything. Raises ESaveError with a clear message; the original is untouched
// on every failure, and the temporary file is removed, on SIGINT, SIGTERM and
// SIGHUP too. Refuses, before writing anything, a target that is not a regular
// file, that the user may not write, or that has more than one hard link. The
// new file gets the original's owner, group, permissions and extended
// attributes (ACLs included); when the owner or group cannot be kept, the save
// is refused rather than hand the file to another owner.
void SaveAtomically(const std::string& path, const std::function<bool(TSaveStream&)>& write,
                    const TFileSystemOps& ops = TFileSystemOps::Default(), const TTargetCheck& checkTarget = {});

// The temporary file's name for a target name: ".NAME.XXXXXX", NAME shortened
// (at a character boundary) so that the whole fits nameMax bytes.
std::string TemporaryNamePattern(const std::string& targetName, size_t nameMax);

}  // namespace coppervent
