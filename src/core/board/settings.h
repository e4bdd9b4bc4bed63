#pragma once
// The board's settings: its default line widths by drawing layer.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace coppervent {

// Default line widths by drawing layer name; keys compare exactly.
class TLineWidthDictionary {
public:
  void Add(const std::string& key, double value);  // EDuplicateKey when present
  bool TryGetValue(const std::string& key, double& value) const;
  bool ContainsKey(const std::string& key) const;
  double Item(const std::string& key) const;  // EItemNotFound when absent
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }

private:
  std::map<std::string, double> FItems;
};

class TSettings {
public:
  TLineWidthDictionary& DefaultLineWidth() { return FDefLW; }
  const TLineWidthDictionary& DefaultLineWidth() const { return FDefLW; }
  int32_t GetPrecision(int32_t Index) const;
  void SetPrecision(int32_t Index, int32_t Value);

private:
  TLineWidthDictionary FDefLW;
  std::vector<int32_t> FPrecision{4, 2, 4};
};

}  // namespace coppervent
