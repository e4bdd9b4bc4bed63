/*
 * Fills a fixed table of version values, starting from a default text. GetInfo chooses the
 * built-in strings or none, and ApplyStrings resets the table, copies the first twelve values by
 * key and has the last four cut out of the file version. The order of Keys(), the index constants
 * and the numbered getters in the header describe the same rows, so they must change together.
 */
#include "base/versioninfo.h"

#include <filesystem>
#include <system_error>

#include "base/texts.h"

#ifndef COPPERVENT_VERSION
#define COPPERVENT_VERSION "0.0.0.0"
#endif

namespace coppervent {

namespace {

constexpr int StringKeyCount = 12;  // CompanyName .. SpecialBuild come from the resource
constexpr int FileVersionIndex = 2;
constexpr int FirstPartIndex = 12;  // MajorVersion, MinorVersion, Release, Build

// Blanks and control characters (everything up to the space) are trimmed at both ends.
std::string Trimmed(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

// The program's own version strings, fixed when it is built.
const std::map<std::string, std::string>& BuiltInStrings() {
  static const std::map<std::string, std::string> strings = {
      {"CompanyName", "Coppervent"},
      {"FileDescription", "Solder mask openings for Velmora boards"},
      {"FileVersion", COPPERVENT_VERSION},
      {"InternalName", "coppervent"},
      {"OriginalFilename", "coppervent"},
      {"ProductName", "Coppervent"},
      {"ProductVersion", COPPERVENT_VERSION},
  };
  return strings;
}

}  // namespace

const std::vector<std::string>& TVersionInfo::Keys() {
  static const std::vector<std::string> keys = {
      "CompanyName",  "FileDescription", "FileVersion", "InternalName", "LegalCopyright", "LegalTradeMarks",
      "OriginalFilename", "ProductName", "ProductVersion", "Comments", "PrivateBuild", "SpecialBuild",
      "MajorVersion", "MinorVersion", "Release", "Build"};
  return keys;
}

std::string TVersionInfo::BuildVersion() { return COPPERVENT_VERSION; }

TVersionInfo::TVersionInfo() : FDefaultValue(texts::InfoNotAvailable) {
  for (const std::string& key : Keys()) FAppInfo.push_back({key, FDefaultValue});
}

void TVersionInfo::Reset() {
  // A default changed with SetDefaultValue reaches the values here, on the next ApplyStrings.
  for (RAppInfo& info : FAppInfo) info.Value = FDefaultValue;
}

void TVersionInfo::GetInfo(const std::string& FName) {
  std::error_code error;
  // With the error code, a path that can't be examined counts as not existing instead of throwing,
  // so the values stay at the default.
  const bool exists = !FName.empty() && std::filesystem::exists(FName, error);
  ApplyStrings(exists ? &BuiltInStrings() : nullptr);
}

void TVersionInfo::ApplyStrings(const std::map<std::string, std::string>* strings) {
  Reset();
  if (strings == nullptr) return;
  for (int i = 0; i < StringKeyCount; ++i) {
    RAppInfo& info = FAppInfo[static_cast<size_t>(i)];
    const auto it = strings->find(info.InfoStr);
    info.Value = it == strings->end() ? std::string() : Trimmed(it->second);
  }
  SplitFileVersion();
}

void TVersionInfo::SplitFileVersion() {
  // A copy, because the loop eats it from the front while FileVersion keeps the whole text.
  std::string t = FAppInfo[FileVersionIndex].Value;
  char separator = 0;
  if (t.find('.') != std::string::npos)
    separator = '.';
  else if (t.find(',') != std::string::npos)
    separator = ',';
  else
    return;
  for (int i = FirstPartIndex; i < FirstPartIndex + 3; ++i) {
    const size_t p = t.find(separator);
    if (p == std::string::npos) {
      FAppInfo[static_cast<size_t>(i)].Value.clear();
    } else {
      FAppInfo[static_cast<size_t>(i)].Value = t.substr(0, p);
      t.erase(0, p + 1);
    }
  }
  FAppInfo[FirstPartIndex + 3].Value = t;
}

}  // namespace coppervent
