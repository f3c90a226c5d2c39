// Every component in a shipped layout, prefab or scene file names only fields its type reads, so no
// template warns of a stray key when it is built.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/templates.h"

namespace halvik {

namespace {

namespace fs = std::filesystem;

// Compares the keys written on each component with the field list its type registers, and collects
// the ones that do not match. CollectStrayKeys walks arrays and "children" recursively, adding to
// one shared list, and the test runs it over every JSON file under resources and scenes. The list
// is checked once at the end, so a single run shows every stray key.
void CollectStrayKeys(const nlohmann::json& node, const std::string& where, std::vector<std::string>& stray) {
  if (node.is_array()) {
    for (const auto& child : node) CollectStrayKeys(child, where, stray);
    return;
  }
  if (!node.is_object()) return;
  if (auto components = node.find("components"); components != node.end() && components->is_array()) {
    for (const auto& component : *components) {
      if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) continue;
      std::string type = component["type"].get<std::string>();
      const engine::ComponentRegistry::Entry* entry = engine::ComponentRegistry::Find(type);
      // Types that are unregistered or have no field list give nothing to compare with, so they
      // are skipped.
      if (!entry || !entry->fields) continue;
      for (const auto& [key, value] : component.items()) {
        // These two keys are accepted on every component without being in its field list.
        if (key == "type" || key == "enabled") continue;
        const engine::FieldList& fields = *entry->fields;
        // A component of type "T" with an unlisted key "foo" in a.json is recorded as "a.json:
        // T.foo".
        if (std::none_of(fields.begin(), fields.end(), [&](const engine::TemplateField& f) { return f.key == key; }))
          stray.push_back(where + ": " + type + "." + key);
      }
    }
  }
  if (auto children = node.find("children"); children != node.end()) CollectStrayKeys(*children, where, stray);
}

TEST(ShippedTemplates, EveryComponentKeyIsAFieldOfItsType) {
  const fs::path assets = engine::App::PackagedDir();
  std::vector<std::string> stray;
  int files = 0;
  for (const fs::path& folder : {assets / "resources", assets / "scenes"}) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      nlohmann::json document = nlohmann::json::parse(in, nullptr, false, true);
      // A file that does not parse stops the test, since its keys could not be checked.
      ASSERT_FALSE(document.is_discarded()) << entry.path();
      CollectStrayKeys(document, fs::relative(entry.path(), assets).string(), stray);
      ++files;
    }
  }
  // Guards against passing with an empty list because no file was found.
  EXPECT_GT(files, 0);
  EXPECT_TRUE(stray.empty()) << ::testing::PrintToString(stray);
}

}  // namespace

}  // namespace halvik
