/*
 * Walks a schema and a value down together and gathers the faults as text. Errors starts Check at
 * the root with an empty pointer; Check applies the rules for a value of any kind, then passes
 * objects to CheckObject and arrays to CheckArray, which call Check again for what they hold, with
 * a longer pointer. One list of errors is handed along by reference. A bad value adds to that
 * list, while a schema outside the subset throws.
 */
#pragma once
// Checks a JSON document against a JSON Schema written in a small subset of
// draft 2020-12: type, enum, properties, required, additionalProperties (false
// or a schema), items, minItems, maxItems, minimum, oneOf, $ref to "#/$defs/..."
// and the annotations ($schema, $id, $defs, title, description). A schema that
// uses any other keyword is refused outright, so no rule in it goes unchecked.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace coppervent::testing {

class TSchemaSubset {
public:
  explicit TSchemaSubset(nlohmann::json schema) : FRoot(std::move(schema)) {}

  // Every way value breaks the schema, with its JSON pointer; empty when it holds.
  std::vector<std::string> Errors(const nlohmann::json& value) const {
    std::vector<std::string> errors;
    Check(FRoot, value, "", errors);
    return errors;
  }

private:
  using json = nlohmann::json;

  // "integer" goes by how the number is stored: 3 passes, 3.0 is a float and passes only as
  // "number". An unknown type name matches nothing, so it shows up as a type error.
  static bool HasType(const json& value, const std::string& type) {
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    if (type == "array") return value.is_array();
    if (type == "object") return value.is_object();
    return false;
  }

  // "#/$defs/pad" looks up "pad"; a name that $defs lacks throws from at(). The reference points
  // into FRoot, so nothing is copied.
  const json& Resolve(const std::string& ref) const {
    static const std::string prefix = "#/$defs/";
    if (ref.rfind(prefix, 0) != 0) throw std::runtime_error("unsupported $ref " + ref);
    return FRoot.at("$defs").at(ref.substr(prefix.size()));
  }

  void Check(const json& schema, const json& value, const std::string& at, std::vector<std::string>& errors) const {
    static const std::set<std::string> known = {
        "$schema", "$id", "$defs", "title", "description", "type", "enum", "properties", "required",
        "additionalProperties", "items", "minItems", "maxItems", "minimum", "oneOf", "$ref"};
    for (const auto& [keyword, rule] : schema.items())
      if (!known.count(keyword)) throw std::runtime_error("unsupported schema keyword " + keyword + " at " + at);
    const auto fail = [&](const std::string& what) { errors.push_back((at.empty() ? "/" : at) + ": " + what); };

    // A $ref does not replace the keywords beside it: both apply to the same value.
    if (schema.contains("$ref")) Check(Resolve(schema["$ref"]), value, at, errors);
    if (schema.contains("type")) {
      const json types = schema["type"].is_array() ? schema["type"] : json::array({schema["type"]});
      bool any = false;
      for (const json& type : types) any = any || HasType(value, type.get<std::string>());
      // Ends here so that a value of the wrong type gets one message, not more from the rules
      // below.
      if (!any) return fail("is not of type " + schema["type"].dump());
    }
    if (schema.contains("enum")) {
      bool any = false;
      for (const json& allowed : schema["enum"]) any = any || allowed == value;
      if (!any) fail(value.dump() + " is not one of " + schema["enum"].dump());
    }
    if (schema.contains("minimum") && value.is_number() && value.get<double>() < schema["minimum"].get<double>())
      fail(value.dump() + " is below " + schema["minimum"].dump());
    if (schema.contains("oneOf")) {
      int matching = 0;
      for (const json& choice : schema["oneOf"]) {
        // Errors of a choice stay in scratch, since failing some choices is normal. For null
        // against a string and a null schema the counts are 0 and 1, which passes; two matches
        // would fail.
        std::vector<std::string> scratch;
        Check(choice, value, at, scratch);
        matching += scratch.empty() ? 1 : 0;
      }
      if (matching != 1) fail("matches " + std::to_string(matching) + " of the oneOf schemas, not exactly 1");
    }
    if (value.is_object()) CheckObject(schema, value, at, errors);
    if (value.is_array()) CheckArray(schema, value, at, errors);
  }

  void CheckObject(const json& schema, const json& value, const std::string& at,
                   std::vector<std::string>& errors) const {
    for (const json& name : schema.value("required", json::array()))
      if (!value.contains(name.get<std::string>())) errors.push_back(at + "/" + name.get<std::string>() + ": missing");
    const json properties = schema.value("properties", json::object());
    for (const auto& [name, member] : value.items()) {
      // The test must come first: [] on a const json needs the key to exist.
      if (properties.contains(name)) {
        Check(properties[name], member, at + "/" + name, errors);
      } else if (schema.contains("additionalProperties")) {
        // Reached only for members that properties does not name; with true, or without the
        // keyword, they pass unchecked.
        const json& extra = schema["additionalProperties"];
        if (extra.is_boolean() && !extra.get<bool>()) errors.push_back(at + "/" + name + ": not allowed");
        if (extra.is_object()) Check(extra, member, at + "/" + name, errors);
      }
    }
  }

  void CheckArray(const json& schema, const json& value, const std::string& at,
                  std::vector<std::string>& errors) const {
    // Both bounds are inclusive: with minItems 2 and maxItems 4, sizes 2 to 4 pass.
    if (schema.contains("minItems") && value.size() < schema["minItems"].get<size_t>())
      errors.push_back(at + ": fewer than " + schema["minItems"].dump() + " items");
    if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<size_t>())
      errors.push_back(at + ": more than " + schema["maxItems"].dump() + " items");
    if (!schema.contains("items")) return;
    // One schema serves all elements, and indices count from 0: the third element of "/nets" is
    // "/nets/2".
    for (size_t i = 0; i < value.size(); ++i) Check(schema["items"], value[i], at + "/" + std::to_string(i), errors);
  }

  nlohmann::json FRoot;
};

}  // namespace coppervent::testing
