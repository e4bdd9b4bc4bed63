#pragma once
// Temporary folders and files for tests, removed with their objects, the
// plain byte reading and writing the tests compare files with, and the copying
// of a fixture into a test's folder.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace coppervent::testing {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fixture copied into folder under its own name (over a copy made before),
// with the first from in it replaced by to; returns the copy's path. A fixture
// that is not there, or a from that is not in it, throws: the test would
// otherwise go on with an empty board, or with the fixture as it is.
inline std::filesystem::path CopyFixture(const std::filesystem::path& fixture, const std::filesystem::path& folder,
                                         const std::string& from = {}, const std::string& to = {}) {
  std::ifstream in(fixture, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the fixture " + fixture.string());
  std::ostringstream read;
  read << in.rdbuf();
  std::string bytes = read.str();
  if (!from.empty()) {
    const size_t at = bytes.find(from);
    if (at == std::string::npos) throw std::runtime_error("no \"" + from + "\" in the fixture " + fixture.string());
    bytes.replace(at, from.size(), to);
  }
  const std::filesystem::path copy = folder / fixture.filename();
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  if (!(out << bytes) || !out.flush()) throw std::runtime_error("cannot write " + copy.string());
  return copy;
}

// A fresh folder under the system's temporary directory, unique per process and object.
class TTempFolder {
public:
  explicit TTempFolder(const std::string& prefix = "coppervent-test") {
    static std::atomic<int> counter{0};
    FPath = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& name) const { return FPath / name; }
  // Writes bytes into a file of the folder and returns its path.
  std::filesystem::path Write(const std::string& bytes, const std::string& name = "board.xml") const {
    WriteBytes(FPath / name, bytes);
    return FPath / name;
  }
  // The names of what the folder holds: a save must leave no temporary file behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath))
      names.push_back(entry.path().filename().string());
    return names;
  }

private:
  std::filesystem::path FPath;
};

// One file in a folder of its own.
class TTempFile {
public:
  explicit TTempFile(const std::string& content, const std::string& name = "board.xml")
      : FFolder("coppervent-file"), FPath(FFolder.Write(content, name)) {}
  std::string Path() const { return FPath.string(); }

private:
  TTempFolder FFolder;
  std::filesystem::path FPath;
};

}  // namespace coppervent::testing
