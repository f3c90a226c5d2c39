#pragma once
// A private packaged-data folder for one test: every table's resource empty unless the test writes it,
// the table texts loaded from it afresh, and the previous folder, language and hook restored afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "data/config_manager.h"
#include "engine/app.h"
#include "support/temp_packaged_dir.h"

namespace halvik {

class ResourceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLanguage_ = engine::App::SystemLanguage();
    packaged_.emplace();
    root_ = packaged_->path();
    std::filesystem::create_directories(root_ / "resources");
    engine::App::SetSystemLanguage("English");
    ConfigManager::onLanguageConvert = nullptr;
    // Every table present and empty, so only a table a test leaves out on purpose is missing.
    for (const ConfigTableInfo& table : ConfigManager::Tables()) WriteResource(table.name, "");
  }

  void TearDown() override {
    ConfigManager::onLanguageConvert = nullptr;
    packaged_.reset();
    engine::App::SetSystemLanguage(previousLanguage_);
    ConfigManager::sInitialized = false;
  }

  // Writes resources/<name>.txt (name may hold a folder).
  void WriteResource(std::string_view name, std::string_view text, std::string_view extension = ".txt") {
    std::filesystem::path file = root_ / "resources" / (std::string(name) + std::string(extension));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Hands every table its text from the folder, in the system language given.
  void LoadTables(std::string_view systemLanguage = "English") {
    engine::App::SetSystemLanguage(systemLanguage);
    ConfigManager::Reset();
  }

  std::filesystem::path root_;

 private:
  std::optional<testing_support::TempPackagedDir> packaged_;
  std::string previousLanguage_;
};

}  // namespace halvik
