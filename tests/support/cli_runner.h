#pragma once
// Runs coppervent-cli as a user's shell would, with its output caught in files
// of a test's folder, and hands back the exit code and both streams.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace coppervent::testing {

struct TCliRun {
  int Code = -1;  // -1 when the program did not exit by itself
  std::string Out;
  std::string Err;
};

// text as one shell word, whatever it holds.
inline std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline TCliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  std::string command = ShellQuoted(COPPERVENT_CLI);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " >" + ShellQuoted((folder / "stdout").string()) + " 2>" + ShellQuoted((folder / "stderr").string());
  const int status = std::system(command.c_str());
  TCliRun run;
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadBytes(folder / "stdout");
  run.Err = ReadBytes(folder / "stderr");
  return run;
}

}  // namespace coppervent::testing
