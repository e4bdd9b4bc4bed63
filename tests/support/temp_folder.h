#pragma once
// Temporary folders and files for tests, removed with their objects, and the
// plain byte reading and writing the tests compare files with.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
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
