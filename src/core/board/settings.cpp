/*
 * Stores default line widths under unique names and a short list of precisions; a missing width is
 * reported or thrown, while a bad precision index is tolerated.
 */
#include "board/settings.h"

#include "base/errors.h"

namespace coppervent {

void TLineWidthDictionary::Add(const std::string& key, double value) {
  // On a repeated key emplace stores nothing, so the first width survives the exception.
  if (!FItems.emplace(key, value).second) throw EDuplicateKey();
}

bool TLineWidthDictionary::TryGetValue(const std::string& key, double& value) const {
  const auto it = FItems.find(key);
  if (it == FItems.end()) return false;
  value = it->second;
  return true;
}

bool TLineWidthDictionary::ContainsKey(const std::string& key) const { return FItems.count(key) != 0; }

double TLineWidthDictionary::Item(const std::string& key) const {
  const auto it = FItems.find(key);
  if (it == FItems.end()) throw EItemNotFound();
  return it->second;
}

int32_t TSettings::GetPrecision(int32_t Index) const {
  // FPrecision starts with three entries: index 2 reads 4, index 3 reads 0.
  if (Index < 0 || static_cast<size_t>(Index) >= FPrecision.size()) return 0;
  return FPrecision[static_cast<size_t>(Index)];
}

void TSettings::SetPrecision(int32_t Index, int32_t Value) {
  if (Index < 0 || static_cast<size_t>(Index) >= FPrecision.size()) return;
  FPrecision[static_cast<size_t>(Index)] = Value;
}

}  // namespace coppervent
