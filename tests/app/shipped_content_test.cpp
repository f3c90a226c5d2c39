// Every shipped resource, loaded the way the game loads it: the catalogue and each of its entries as its
// kind (templates and layouts also made into nodes), every table in every language, the scene files, and
// the files the game reads by a fixed path. A damaged or missing asset fails here, not at a player's
// start-up.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config_manager.h"
#include "engine/anim/animator_controller.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/image/sprite.h"
#include "engine/image/sprite_atlas.h"
#include "engine/image/texture2d.h"
#include "engine/object.h"
#include "engine/physics/physic_material.h"
#include "engine/render/material.h"
#include "engine/templates.h"
#include "engine/text/font.h"
#include "platform/platform_settings.h"
#include "platform/publish_setting.h"
#include "support/engine_fixture.h"

namespace halvik {

namespace {

// Walks the packaged folder and puts its content through the engine's own loaders, failing on null
// results, exceptions and logged warnings or errors. Tests do one piece of work, then call
// ExpectQuietLog, which reports and clears the fixture's log, so each message is charged to the
// asset that caused it. Templates also go through ExpectInstantiates, which builds their nodes and
// runs a few frames. The language hook, tables and asset caches are shared by the whole program
// and are reset after each test.
const std::vector<std::string> kLanguages = {"english", "arabic", "chinese", "chinesetraditional", "farsi", "french",
                                             "german", "japanese", "korean", "portuguese", "russian"};

class ShippedContent : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Assets::Clear();
  }
  // Clears the physics material cache as well, because the fixed-path test fills it and it is
  // separate from the asset cache.
  void TearDown() override {
    ConfigManager::onLanguageConvert = nullptr;
    ConfigManager::Reset();
    engine::Assets::Clear();
    engine::PhysicMaterial::ClearCache();
    EngineFixture::TearDown();
  }

  // Fails on every warning or error logged since the last call.
  void ExpectQuietLog(const std::string& where) {
    for (const auto& line : log.Lines(engine::LogLevel::Error)) ADD_FAILURE() << where << ": logged error: " << line;
    for (const auto& line : log.Lines(engine::LogLevel::Warning))
      ADD_FAILURE() << where << ": logged warning: " << line;
    // Clearing comes after both loops have read the log. Without it, one bad asset would be
    // reported again for every asset after it.
    log.Clear();
  }

  // Makes the template's nodes, runs their first frames, and removes them again (a popup may already
  // have closed itself).
  void ExpectInstantiates(const std::shared_ptr<engine::ObjectTemplate>& tmpl, const std::string& where) {
    // Returns before the null template is dereferenced. The log is not cleared on this path, so
    // the caller's next ExpectQuietLog still reports why the load failed.
    ASSERT_NE(tmpl, nullptr) << where << " does not load";
    // Held through a Ref, which tests false once the node is gone. A plain reference would dangle
    // if the node removed itself during the two frames.
    engine::Ref<engine::Node> copy(&engine::Templates::Instantiate(*tmpl));
    Frames(2);
    if (copy) engine::Destroy(copy);
    Frames(1);
    ExpectQuietLog(where);
  }
};

// Loads the catalogue explicitly first, so its own messages are reported under its name. The JSON
// is then read a second time to get the list of addresses to walk.
TEST_F(ShippedContent, EveryCatalogueEntryLoadsAsItsKind) {
  engine::Assets::LoadCatalog();
  ExpectQuietLog("catalog.json");
  std::ifstream in(engine::App::PackagedDir() / "catalog.json");
  // With exceptions off, bad JSON gives a discarded value. That is not an array, so the next line
  // fails with a clear message instead of a throw.
  engine::Json catalogue = engine::Json::parse(in, nullptr, false);
  ASSERT_TRUE(catalogue.is_array() && !catalogue.empty()) << "catalog.json is not a list of entries";

  for (const auto& item : catalogue) {
    std::string address = item.value("address", "");
    const engine::AssetLocation* location = engine::Assets::Locate(address);
    // Everything below reads through location, so a missing entry ends the test here.
    ASSERT_NE(location, nullptr) << address;
    SCOPED_TRACE(address + " (" + location->path + ")");
    EXPECT_TRUE(std::filesystem::is_regular_file(engine::App::PackagedDir() / location->path)) << "no file";
    if (location->kind == "template") {
      ExpectInstantiates(engine::Assets::Load<engine::ObjectTemplate>(address), address);
    } else if (location->kind == "audio") {
      auto clip = engine::Assets::Load<engine::AudioClip>(address);
      ASSERT_NE(clip, nullptr) << "does not load";
      // A clip can load and still hold no sound, so its length is checked too.
      EXPECT_GT(clip->length(), 0.0f);
    } else if (location->kind == "sprite") {
      EXPECT_NE(engine::Assets::Load<engine::Sprite>(address), nullptr) << "does not load";
    } else if (location->kind == "texture") {
      EXPECT_NE(engine::Assets::Load<engine::Texture2D>(address), nullptr) << "does not load";
    } else if (location->kind == "text") {
      EXPECT_NE(engine::Assets::Load<engine::TextAsset>(address), nullptr) << "does not load";
    } else if (location->kind == "animator") {
      EXPECT_NE(engine::Assets::Load<engine::AnimatorController>(address), nullptr) << "does not load";
    } else if (location->kind == "material") {
      EXPECT_NE(engine::Assets::Load<engine::Material>(address), nullptr) << "does not load";
    } else {
      // A kind without a branch above fails rather than being skipped, so adding a new kind to the
      // catalogue means adding its load here.
      ADD_FAILURE() << "the kind '" << location->kind << "' is not checked here";
    }
    // For templates the log was already checked and cleared in ExpectInstantiates; this call
    // covers the other kinds.
    ExpectQuietLog(address);
  }
}

TEST_F(ShippedContent, EveryTableParsesInEveryLanguage) {
  for (const std::string& language : kLanguages) {
    // The hook and the reset come before the tables are read, so each pass parses them under its
    // own language.
    ConfigManager::onLanguageConvert = [language](const std::string&) { return language; };
    ConfigManager::Reset();
    for (const ConfigTableInfo& table : ConfigManager::Tables()) {
      // The exception is caught for each table, so one broken table is reported by name and
      // language and the rest are still parsed.
      try {
        table.serialize();
      } catch (const std::exception& error) {
        ADD_FAILURE() << table.name << " in " << language << ": " << error.what();
      }
    }
    ExpectQuietLog(language);
  }
}

TEST_F(ShippedContent, SceneFilesBuild) {
  std::vector<std::string> files;
  // Every entry in the folder is taken as a scene, whatever its extension, so a stray file there
  // fails the parse below.
  for (const auto& entry : std::filesystem::directory_iterator(engine::App::PackagedDir() / "scenes"))
    files.push_back("scenes/" + entry.path().filename().string());
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(engine::App::PackagedDir() / file);
    ASSERT_TRUE(in) << "unreadable";
    // The last argument lets the parser skip comments in scene files. Parse errors again give a
    // discarded value, which the next check rejects.
    engine::Json roots = engine::Json::parse(in, nullptr, false, true);
    ASSERT_TRUE(roots.is_array() && !roots.empty()) << "not a list of root nodes";
    // The application root starts the whole game; the real start-up over the shipped content is run
    // by the start-up tests of the executable.
    engine::Json built = engine::Json::array();
    for (const auto& root : roots)
      if (root.value("name", "") != "GameApplication") built.push_back(root);
    engine::Templates::BuildRoots(built, file);
    Frames(2);
    ExpectQuietLog(file);
    // Each scene is built on a clean engine, so nodes from one file cannot hide or cause a failure
    // in the next. The fixture's scene pointer is then set to a new empty scene.
    engine::Engine::Reset();
    scene = &engine::Scenes::CreateEmpty("Test");
  }
}

TEST_F(ShippedContent, FilesReadByAFixedPathLoad) {
  // Pairs a description for the failure text with a loader that returns whether the load worked.
  struct Case {
    std::string what;
    std::function<bool()> load;
  };
  std::vector<Case> cases = {
      {"the sprite atlas UI/game", [] { return engine::Assets::Load<engine::SpriteAtlas>("UI/game") != nullptr; }},
      {"the shadow map", [] { return engine::Assets::Load<engine::Texture2D>("DefaultShadowMap") != nullptr; }},
      {"the font", [] { return engine::Font::LoadFile(engine::App::PackagedDir() / "fonts/DejaVuSans.ttf") != nullptr; }},
      {"the publish settings", [] { return PublishSettingSO::Load().has_value(); }},
      {"the platform settings",
       [] {
         // The result of Load is not looked at, so this case returns true and relies on the
         // quiet-log check after it to catch a bad file.
         PlatformSettings::Load(engine::App::PackagedDir() / "config/platform.json");
         return true;
       }},
  };
  for (const auto& entry : std::filesystem::directory_iterator(engine::App::PackagedDir() / "physics")) {
    std::string stem = entry.path().stem().string();
    // The stem is captured by value because the loaders run only after this loop has ended.
    cases.push_back({"the physics material " + stem, [stem] { return engine::PhysicMaterial::Load(stem) != nullptr; }});
  }
  for (const Case& c : cases) {
    // Uses EXPECT so that one failed file does not stop the remaining cases.
    EXPECT_TRUE(c.load()) << c.what << " does not load";
    ExpectQuietLog(c.what);
  }
  ExpectInstantiates(engine::Assets::Load<engine::ObjectTemplate>("Skeletal/finger"), "the finger");
}

}  // namespace

}  // namespace halvik
