// Every text node that a layout or scene file names by a string key ("@" + number) has that key in
// every language's string table, so localising at creation never leaves a raw key on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config_cells.h"
#include "engine/app.h"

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

std::set<std::string> TableKeys(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> keys;
  std::string_view rest = text;
  const std::string_view rowSeparator = config_cells::kRowSeparator;
  const std::string_view cellSeparator = config_cells::kCellSeparator;
  while (!rest.empty()) {
    std::size_t end = rest.find(rowSeparator);
    std::string_view row = rest.substr(0, end);
    keys.emplace(row.substr(0, row.find(cellSeparator)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + rowSeparator.size());
  }
  return keys;
}

TEST(LayoutTexts, EveryStringKeyNodeHasATextInEveryLanguage) {
  const fs::path assets = engine::App::PackagedDir();
  std::vector<fs::path> layouts;
  for (const fs::path& folder : {assets / "resources", assets / "scenes"})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".json") layouts.push_back(entry.path());
  ASSERT_FALSE(layouts.empty());

  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(assets / "resources")) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("StringTemplate") && entry.path().extension() == ".txt") tables.push_back(entry.path());
  }
  ASSERT_GT(tables.size(), 1u);

  for (const fs::path& layout : layouts) {
    std::ifstream in(layout);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) continue;  // not a layout (the loaders report broken ones)
    std::set<std::string> keys;
    CollectKeys(doc, keys);
    for (const fs::path& table : tables) {
      std::set<std::string> present = TableKeys(table);
      for (const std::string& key : keys)
        EXPECT_TRUE(present.contains(key)) << fs::relative(layout, assets) << " names " << key << ", missing from "
                                           << table.filename();
    }
  }
}

}  // namespace
