#pragma once
// Helpers of the reader tests: a user interface that records what it is told,
// temporary board files, and a board skeleton to drop nets and shapes into.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugin.h"
#include "reader.h"

namespace coppervent::testing {

class TRecordingUi : public IUserInterface {
public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  bool AskToContinue(const TWarningRows&) override {
    ++Questions;
    return false;
  }
  std::vector<std::string> Messages;
  int Questions = 0;
};

// A file in a fresh folder under the system's temporary directory, removed with the object.
class TTempFile {
public:
  explicit TTempFile(const std::string& content, const std::string& name = "board.xml") {
    static std::atomic<int> counter{0};
    FDir = std::filesystem::temp_directory_path() /
           ("coppervent-reader-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(FDir);
    FPath = FDir / name;
    std::ofstream(FPath, std::ios::binary) << content;
  }
  ~TTempFile() {
    std::error_code ignored;
    std::filesystem::remove_all(FDir, ignored);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  std::string Path() const { return FPath.string(); }

private:
  std::filesystem::path FDir;
  std::filesystem::path FPath;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A valid header with copper layers 0, 1, 2, 3 (3 is the bottom) around the given nets and shapes.
inline std::string Board(const std::string& nets, const std::string& shapes = "",
                         const std::string& units = "mm") {
  return "<?xml version=\"1.0\"?>\n<Source Units=\"" + units +
         "\"><Board><Settings><LineWidth/></Settings>"
         "<CopperLayers><L Id=\"0\"/><L Id=\"1\"/><L Id=\"2\"/><L Id=\"3\"/></CopperLayers>"
         "<Nets>" + nets + "</Nets>" + (shapes.empty() ? "" : "<Shapes>" + shapes + "</Shapes>") +
         "</Board></Source>\n";
}

// A whole load of the given document from a temporary file.
struct TLoad {
  std::unique_ptr<TProgramState> State = std::make_unique<TProgramState>();
  TRecordingUi Ui;
  bool Ok = false;
};

inline std::unique_ptr<TLoad> LoadText(const std::string& xml) {
  TTempFile file(xml);
  auto load = std::make_unique<TLoad>();
  load->Ok = LoadExchangeFile(*load->State, file.Path(), load->Ui);
  return load;
}

}  // namespace coppervent::testing
