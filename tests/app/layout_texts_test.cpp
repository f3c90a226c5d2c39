// Every text node that a layout or scene file names by a string key ("@" + number) has that key in
// every language's string table, so localising at creation never leaves a raw key on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config_manager.h"
#include "data/feature_tables.h"
#include "engine/app.h"

namespace halvik {

namespace {

namespace fs = std::filesystem;

void CollectKeys(const nlohmann::json& node, std::set<std::string>& keys) {
  if (node.is_array()) {
    for (const auto& child : node) CollectKeys(child, keys);
    return;
  }
  if (!node.is_object()) return;
  if (auto name = node.find("name"); name != node.end() && name->is_string()) {
    const std::string& text = name->get_ref<const std::string&>();
    if (text.size() > 1 && text[0] == '@') keys.insert(text);
  }
  if (auto children = node.find("children"); children != node.end()) CollectKeys(*children, keys);
}

TEST(LayoutTexts, EveryStringKeyNodeHasATextInEveryLanguage) {
  const fs::path assets = engine::App::PackagedDir();
  std::vector<fs::path> layouts;
  for (const fs::path& folder : {assets / "resources", assets / "scenes"})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".json") layouts.push_back(entry.path());
  ASSERT_FALSE(layouts.empty());

  // Every language the string table ships in, as the table loader names it ("chinesetraditional").
  std::vector<std::string> languages;
  for (const auto& entry : fs::directory_iterator(assets / "resources")) {
    std::string name = entry.path().stem().string();
    if (!name.starts_with("StringTemplate") || entry.path().extension() != ".txt") continue;
    std::string language = name == "StringTemplate" ? "english" : name.substr(std::string("StringTemplate_").size());
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    languages.push_back(language);
  }
  ASSERT_GT(languages.size(), 1u);

  std::map<fs::path, std::set<std::string>> keysOf;
  for (const fs::path& layout : layouts) {
    std::ifstream in(layout);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) continue;  // not a layout (the loaders report broken ones)
    CollectKeys(doc, keysOf[layout]);
  }
  for (const std::string& language : languages) {
    ConfigManager::onLanguageConvert = [language](const std::string&) { return language; };
    ConfigManager::Reset();
    for (const auto& [layout, keys] : keysOf)
      for (const std::string& key : keys)
        EXPECT_NE(StringTemplate::Tem(key), nullptr)
            << fs::relative(layout, assets) << " names " << key << ", missing in " << language;
  }
  ConfigManager::onLanguageConvert = nullptr;
  ConfigManager::Reset();
}

}  // namespace

}  // namespace halvik
