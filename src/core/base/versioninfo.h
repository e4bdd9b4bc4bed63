#pragma once
// The program's version texts by key, with a default for anything unreadable,
// and the file version split into its parts.
#include <map>
#include <string>
#include <vector>

namespace coppervent {

class TVersionInfo {
public:
  TVersionInfo();
  virtual ~TVersionInfo() = default;

  // Reads the version strings of the file FName. There are no version resources
  // here: the program's own are fixed at build time and belong to any existing
  // file it is asked about (it is always asked about its own executable).
  void GetInfo(const std::string& FName);

  // The rules of GetInfo applied to a given string table (nullptr: no resource,
  // all values stay at the default). Keys missing from the table read as empty.
  void ApplyStrings(const std::map<std::string, std::string>* strings);

  const std::string& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(std::string value) { FDefaultValue = std::move(value); }

  const std::string& CompanyName() const { return Value(0); }
  const std::string& FileDescription() const { return Value(1); }
  const std::string& FileVersion() const { return Value(2); }
  const std::string& InternalName() const { return Value(3); }
  const std::string& LegalCopyright() const { return Value(4); }
  const std::string& LegalTradeMarks() const { return Value(5); }
  const std::string& OriginalFilename() const { return Value(6); }
  const std::string& ProductName() const { return Value(7); }
  const std::string& ProductVersion() const { return Value(8); }
  const std::string& Comments() const { return Value(9); }
  const std::string& PrivateBuild() const { return Value(10); }
  const std::string& SpecialBuild() const { return Value(11); }
  const std::string& MajorVersion() const { return Value(12); }
  const std::string& MinorVersion() const { return Value(13); }
  const std::string& Release() const { return Value(14); }
  const std::string& Build() const { return Value(15); }

  // The key names in their fixed order.
  static const std::vector<std::string>& Keys();
  // The build-time version, e.g. "1.0.0.0".
  static std::string BuildVersion();

private:
  struct RAppInfo {
    std::string InfoStr;
    std::string Value;
  };
  const std::string& Value(int index) const { return FAppInfo[static_cast<size_t>(index)].Value; }
  void Reset();
  void SplitFileVersion();

  std::string FDefaultValue;
  std::vector<RAppInfo> FAppInfo;
};

}  // namespace coppervent
