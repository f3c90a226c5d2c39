// The shipped levels: every level the level table names exists, parses, names catalogued templates, has
// its length, and builds headless without an error into a track that the writer turns back into the
// very same document. Between them the levels use every element kind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "tools/level_gen.h"
#include "world/map_unit.h"
#include "world_fixture.h"

namespace halvik {

namespace {

using LevelContentTest = WorldFixture;

// Collecting into a set tests a path shared by several rows only once and fixes the order in which
// levels are visited; null rows are skipped.
std::set<std::string> LevelPaths() {
  std::set<std::string> paths;
  for (const LevelTemplate* row : LevelTemplate::Lis())
    if (row) paths.insert(row->resPath);
  return paths;
}

// Gives a null document both when the asset is missing and when its text doesn't parse, so a
// caller tells failure by is_object().
LevelJson Load(const std::string& path) {
  auto text = engine::Assets::Load<engine::TextAsset>(path);
  if (!text) return nullptr;
  return LevelFile::Parse(text->text(), path).value_or(nullptr);
}

TEST_F(LevelContentTest, EveryLevelOfTheTableParsesAndNamesCataloguedTemplates) {
  std::set<std::string> paths = LevelPaths();
  ASSERT_EQ(paths.size(), 24u);
  std::set<MapUnitType> kinds;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    LevelJson level = Load(path);
    ASSERT_TRUE(level.is_object());
    const auto& segments = level["MapSegments"];
    ASSERT_FALSE(segments.empty());
    // The track ends where the last listed segment ends: its start plus its length. The lenient
    // reader takes either number whether it is written as an integer or as a real.
    float end = LevelFile::ReadLenient(segments.back(), "posZ") + LevelFile::ReadLenient(segments.back(), "length");
    EXPECT_GE(end, 600.0f);
    EXPECT_LE(end, 1500.0f);
    int terminals = 0;
    for (const char* list : {"MapSegments", "MapElements"}) {
      for (const auto& entry : level[list]) {
        std::string address = halvik::HalvikUtils::GetTemplateAddress(LevelFile::ReadPath(entry));
        const engine::AssetLocation* location = engine::Assets::Locate(address);
        ASSERT_NE(location, nullptr) << address;
        EXPECT_EQ(location->kind, "template") << address;
        // A segment only has to be catalogued as a template; an element is also instantiated,
        // since its kind is known only from the MapUnit on the built node.
        if (std::string(list) == "MapSegments") continue;
        auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(address);
        ASSERT_TRUE(tmpl);
        engine::Node& probe = engine::Templates::Instantiate(*tmpl);
        ASSERT_NE(probe.Get<MapUnit>(), nullptr) << address;
        kinds.insert(probe.Get<MapUnit>()->type());
        // The comparison adds 0 or 1, so the sum must come to exactly one finish line per level.
        terminals += probe.Get<MapUnit>()->type() == MapUnitType::Terminal;
        // Removed at once, so that the probes of a whole level don't pile up in the scene.
        engine::DestroyImmediate(&probe);
      }
    }
    EXPECT_EQ(terminals, 1);
  }
  EXPECT_EQ(kinds.size(), 12u) << "every element kind is used somewhere";
}

TEST_F(LevelContentTest, EveryLevelBuildsAndWritesBackToItself) {
  for (const std::string& path : LevelPaths()) {
    SCOPED_TRACE(path);
    LevelJson level = Load(path);
    ASSERT_TRUE(level.is_object());
    std::vector<std::string> errors;
    LevelJson written = BuildAndWrite(level, errors);
    // The streamed message is evaluated only when the assertion fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(written, level);
  }
  // The fixture's scene went with the builds.
  scene = &engine::Scenes::CreateEmpty("Test");
}

// Each generator plan goes through the same build and write as a shipped level before it is
// compared. Changing the generator or a shipped document alone makes this fail; the two have to
// move together.
TEST_F(LevelContentTest, TheShippedDocumentsAreWhatTheGeneratorWrites) {
  for (const LevelGenEntry& entry : ShippedLevels()) {
    std::vector<std::string> errors;
    EXPECT_EQ(BuildAndWrite(PlanLevel(entry), errors), Load("Levels/" + entry.name)) << entry.name;
  }
  // These builds replace the scene as well, so the fixture is given a new one.
  scene = &engine::Scenes::CreateEmpty("Test");
}

}  // namespace

}  // namespace halvik
