#pragma once
// Replacing the user's file without ever leaving it truncated or missing:
// write a temporary file in the same folder, flush it to disk, give it the
// original's permissions, rename it over the original (over a symlink's target).
#include <cstdio>
#include <functional>
#include <string>

namespace coppervent {

// The file-system calls the save makes, replaceable so tests can make each one fail.
struct TFileSystemOps {
  std::function<size_t(const void* data, size_t size, std::FILE* file)> Write;
  std::function<int(std::FILE* file)> Flush;  // fflush + fsync; 0 on success
  std::function<int(const char* from, const char* to)> Rename;
  static TFileSystemOps Default();
};

// Calls write(file) to produce the new content (file is a stream in memory; every
// byte then reaches a temporary file next to path through ops.Write), then
// replaces path with it. write returns false when it could not write everything. Raises
// ESaveError with a clear message; the original is untouched on every failure.
void SaveAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write,
                    const TFileSystemOps& ops = TFileSystemOps::Default());

}  // namespace coppervent
