// Any bytes as the exchange file, through the whole run: load, check, write the
// openings and save to a second file. Nothing may crash or hang; reading must
// never touch the board; whatever is saved must read back as XML.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "run/run_flow.h"

namespace {

using namespace coppervent;

class TSilentUserInterface final : public IUserInterface {
public:
  void ShowMessage(const std::string& text) override { LastMessage = text; }
  bool AskToContinue(const TWarningRows&) override { return true; }  // write what can be written
  bool AskToWriteConflicts(const TConflictGroups&, const TShownUnits&, const TOpeningPlan&) override {
    return true;  // and save it
  }
  std::string LastMessage;
};

// One folder per fuzzing process, so parallel jobs never share files.
const std::string& WorkFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/coppervent-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    return std::string(pattern);
  }();
  return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string board = WorkFolder() + "/board.xml";
  const std::string output = WorkFolder() + "/out.xml";
  WriteFile(board, data, size);
  std::remove(output.c_str());

  TSilentUserInterface ui;
  TProgramState state;
  if (LoadBoard(state, board, ui)) {
    // The swell comes from the input itself so each file is run one way, always the same.
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    static constexpr double Swells[] = {0, 0.05, -0.05, 0.5, -3};
    state.Choices.Swell = Swells[sum % std::size(Swells)];
    TRunOptions options;
    options.OutputPath = output;
    state.Choices.Region = static_cast<TRegion>(sum / 5 % 3);
    const TRunResult result = RunMaskJob(state, ui, options);
    if (result.Saved) {  // a run with nothing new to write leaves no output
      TXmlDocument saved;
      saved.LoadFromFile(output);  // throws, and so fails the run, when the save is not XML
    }
  }
  const std::string after = ReadFile(board);
  if (after.size() != size || (size > 0 && after.compare(0, size, reinterpret_cast<const char*>(data), size) != 0))
    std::abort();  // the board was changed although only the output was written
  return 0;
}
