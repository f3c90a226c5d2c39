// The level editor's scene built from its scene file over the shipped catalogue: segments placed one
// behind the other along z, the length readout, the scrollbar's visibility and its mapping onto the
// camera, the shadow map, the theme folders from the catalogue, and saving: never into the shipped data,
// never leaving a half-written file, and a saved track that the game builds and races to the finish.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/templates.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "platform/publish_setting.h"
#include "race/race_harness.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"
#include "tools/editor_scene.h"
#include "tools/editor_scene_map_item.h"
#include "world/game_world_map.h"
#include "world/game_world_tool.h"
#include "world/level_file.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStraight = "Entities/Map/Segments/desert/straight";
constexpr const char* kCliff = "Entities/Map/Segments/desert/cliff";

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EditorSceneTest : public WorldFixture {
 protected:

  // The scene file built as the scene registration builds it, and its first frames: the list's items
  // and their previews arrive.
  EditorScene& Open() {
    const fs::path file = engine::App::PackagedDir() / "scenes/EditorScene.json";
    engine::Json roots = engine::Json::parse(ReadText(file), nullptr, false, true);
    EditorScene* editor = nullptr;
    for (engine::Node* root : engine::Templates::BuildRoots(roots, file.string()))
      if (root && root->name() == "EditorScene") editor = &root->Add<EditorScene>();
    if (!editor) throw std::runtime_error("the editor's editor file has no root EditorScene");
    Frames(3);
    return *editor;
  }
  static std::vector<EditorSceneMapItem*> Items(EditorScene& editor) {
    std::vector<EditorSceneMapItem*> items;
    engine::Node& content = *editor.vvContent();
    for (int i = 0; i < content.ChildCount(); ++i)
      if (auto* item = content.Child(i)->Get<EditorSceneMapItem>(); item && !content.Child(i)->destroyPending())
        items.push_back(item);
    return items;
  }
  // Presses the list's item of `path`; the segment arrives on the next frame.
  engine::Node& Append(EditorScene& editor, const std::string& path) {
    for (EditorSceneMapItem* item : Items(editor))
      if (item->filePath == path) {
        const std::size_t before = editor.mMapSegments.size();
        item->OnClick();
        Frames(2);
        if (editor.mMapSegments.size() != before + 1) throw std::runtime_error("the segment " + path + " was not appended");
        return *editor.mMapSegments.back();
      }
    throw std::runtime_error("the list shows no item " + path);
  }
  static std::string Readout(EditorScene& editor) { return editor.vvmapLength()->Get<engine::ui::Text>()->text(); }
  static float CameraZ() { return engine::Camera::main()->node().localPosition().z; }
  static bool ScrollbarShown(EditorScene& editor) { return editor.vvScrollbar()->activeSelf(); }
  static int Length(const engine::Node& segment) { return GameWorldTool::CalcMapSegmentLength(segment); }
};

TEST_F(EditorSceneTest, SegmentsFollowOneAnotherAlongZAndTheReadoutSumsThem) {
  EditorScene& editor = Open();
  EXPECT_EQ(editor.mThemes, (std::vector<std::string>{"desert", "city", "snow", "volcano"}));
  auto* dropdown = editor.vvDropdown()->Get<engine::ui::Dropdown>();
  ASSERT_EQ(dropdown->options().size(), 4u);
  EXPECT_EQ(dropdown->options()[3].text, "volcano");
  EXPECT_EQ(editor.node().Find("Canvas/level")->Get<engine::ui::Text>()->text(), "1001");
  std::vector<std::string> listed;
  for (EditorSceneMapItem* item : Items(editor)) listed.push_back(item->filePath);
  EXPECT_EQ(listed, (std::vector<std::string>{kStraight, "Entities/Map/Segments/desert/straight_b", kCliff}));
  // Each item sits in the slot of its index and shows the segment's name over a preview without physics.
  for (std::size_t i = 0; i < Items(editor).size(); ++i) {
    EditorSceneMapItem& item = *Items(editor)[i];
    EXPECT_FLOAT_EQ(engine::ui::Rect::Of(item.node())->anchoredPosition().y, -400.0f * static_cast<float>(i));
    ASSERT_EQ(item.vvmapNode()->ChildCount(), 1);
    EXPECT_TRUE(item.vvmapNode()->GetAllInChildren<engine::RigidBody>(true).empty());
  }
  EXPECT_EQ(Items(editor)[2]->vvname()->Get<engine::ui::Text>()->text(), "cliff");

  engine::Node& first = Append(editor, kStraight);
  const int firstLength = Length(first);
  ASSERT_GT(firstLength, 0);
  EXPECT_EQ(first.name(), kStraight) << "named as the level file's segment path";
  EXPECT_FLOAT_EQ(first.localPosition().z, static_cast<float>(-firstLength)) << "the first segment ends at z 0";
  engine::Node& second = Append(editor, kCliff);
  const int secondLength = Length(second);
  EXPECT_FLOAT_EQ(second.localPosition().z, 0.0f);
  Frames(30);
  EXPECT_EQ(Readout(editor), std::to_string(firstLength + secondLength) + " m");
  EXPECT_NEAR(CameraZ(), 0.0f, 1e-3f) << "the camera has moved to the new segment";

  // Another theme's list; the track keeps its segments and takes one of the new theme.
  editor.OnThemeDropdownChanged(1);
  Frames(3);
  ASSERT_EQ(Items(editor).size(), 3u);
  EXPECT_EQ(Items(editor)[0]->filePath, "Entities/Map/Segments/city/straight");
  engine::Node& third = Append(editor, "Entities/Map/Segments/city/straight");
  EXPECT_FLOAT_EQ(third.localPosition().z, static_cast<float>(secondLength));
  Frames(31);
  EXPECT_EQ(Readout(editor), std::to_string(firstLength + secondLength + Length(third)) + " m");

  for (int i = 0; i < 3; ++i) editor.OnClickRemoveLastMap();
  EXPECT_TRUE(editor.mMapSegments.empty());
  EXPECT_EQ(editor.map()->mapSegmentsNode().ChildCount(), 0) << "removed at once";
  editor.OnClickRemoveLastMap();
  Frames(31);
  EXPECT_EQ(Readout(editor), "0 m");
}

TEST(EditorSceneStaticsTest, AnEngineResetForgetsTheHandedOverLevelAndTheSaveFolder) {
  EditorScene::sLastLevelJsonData = LevelJson::object();
  EditorScene::LastLevelName = "desert_09";
  EditorScene::sSaveFolder = "/tmp/levels";
  engine::Engine::Reset();
  EXPECT_FALSE(EditorScene::sLastLevelJsonData);
  EXPECT_EQ(EditorScene::LastLevelName, "1001");
  EXPECT_FALSE(EditorScene::sSaveFolder);
}

// Shown after an append or a removal with more than two segments; the value maps linearly from the first
// segment's z to the last one's, clamped.
TEST_F(EditorSceneTest, TheScrollbarShowsForLongTracksAndMovesTheCameraAlongThem) {
  EditorScene& editor = Open();
  EXPECT_FALSE(ScrollbarShown(editor)) << "an empty track";
  // An empty track: the handler has no segments to map onto and leaves the camera where it is.
  const float before = CameraZ();
  editor.OnMapScrollbarValueChanged(0.5f);
  EXPECT_FLOAT_EQ(CameraZ(), before);

  const bool shownAfter[] = {false, false, false, true, true, true};
  for (int count = 1; count <= 5; ++count) {
    Append(editor, kStraight);
    EXPECT_EQ(ScrollbarShown(editor), shownAfter[count]) << count << " segments";
  }
  const float first = editor.mMapSegments.front()->localPosition().z;
  const float last = editor.mMapSegments.back()->localPosition().z;
  struct Case {
    float value;
    float share;
  };
  for (Case c : {Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{-0.5f, 0}, Case{3, 1}}) {
    editor.OnMapScrollbarValueChanged(c.value);
    EXPECT_FLOAT_EQ(CameraZ(), first + c.share * (last - first)) << "value " << c.value;
  }
  // Killed, unfinished: a running camera tween does not carry the camera on.
  Append(editor, kStraight);
  editor.OnMapScrollbarValueChanged(0);
  Frames(30);
  EXPECT_FLOAT_EQ(CameraZ(), first);

  for (int count = 5; count >= 0; --count) {
    editor.OnClickRemoveLastMap();
    EXPECT_EQ(ScrollbarShown(editor), shownAfter[count]) << count << " segments left";
  }
  const float emptyZ = CameraZ();
  editor.OnMapScrollbarValueChanged(1);
  EXPECT_FLOAT_EQ(CameraZ(), emptyZ);
}

// With exactly two segments the scrollbar shows after the creation step (two are enough there) and its
// value is the camera's place between the two; an append or a removal needs more than two.
TEST_F(EditorSceneTest, AHandedOverLevelOfTwoSegmentsShowsTheScrollbarUntilTheTrackChanges) {
  LevelJson level = LevelJson::object();
  level["MapSegments"] = LevelJson::array();
  for (float z : {-60.0f, 20.0f}) {
    LevelJson entry = LevelJson::object();
    entry["path"] = kStraight;
    entry["posZ"] = z;
    entry["posX"] = 0.0f;
    entry["posY"] = 0.0f;
    entry["length"] = 40.0f;
    level["MapSegments"].push_back(entry);
  }
  level["MapElements"] = LevelJson::array();
  EditorScene::sLastLevelJsonData = level;
  EditorScene::LastLevelName = "desert_77";
  EditorScene& editor = Open();
  Frames(3);
  ASSERT_EQ(editor.mMapSegments.size(), 2u);
  EXPECT_EQ(editor.node().Find("Canvas/level")->Get<engine::ui::Text>()->text(), "desert_77");
  EXPECT_TRUE(ScrollbarShown(editor));
  EXPECT_FLOAT_EQ(editor.vvScrollbar()->Get<engine::ui::Scrollbar>()->value(), 0.75f) << "camera z 0 between -60 and 20";
  EXPECT_FLOAT_EQ(CameraZ(), 0.0f);

  editor.OnClickRemoveLastMap();
  EXPECT_FALSE(ScrollbarShown(editor));
  Append(editor, kStraight);
  EXPECT_EQ(editor.mMapSegments.size(), 2u);
  EXPECT_FALSE(ScrollbarShown(editor));
}

struct ShadowCase {
  const char* name;
  // Makes the track: 0 nothing on the shadow-map layer, 1 a segment's road surface on it, 2 a node on
  // it without anything to measure.
  int track;
  bool enabled;
};

class EditorShadowMapTest : public EditorSceneTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(EditorShadowMapTest, TheShadowCameraRendersOnlyAMeasurableShadowMapNode) {
  EditorScene& editor = Open();
  const int layer = engine::Layers::NameToLayer("CustomShadowMap");
  engine::Node& segments = editor.map()->mapSegmentsNode();
  if (GetParam().track == 2) {
    engine::Node& bare = engine::Node::Create("bare", &segments);
    engine::Node::Create("mark", &bare).SetLayer(layer);
  } else {
    engine::Node& a = Append(editor, kStraight);
    Append(editor, kCliff);
    if (GetParam().track == 1) a.Find("surface")->SetLayer(layer);
  }
  // A texture from before the change.
  engine::Shader::SetGlobalTexture("_Global_ShadowMap", engine::RenderTexture::GetTemporary(4, 4));
  editor.OnMapChanged(*editor.map());

  engine::Camera& camera = *editor.shadowMapCamera();
  EXPECT_EQ(camera.enabled(), GetParam().enabled);
  if (!GetParam().enabled) {
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), nullptr);
    EXPECT_EQ(camera.targetTexture(), nullptr);
    return;
  }
  const engine::Vector3 size = GameWorldTool::CalcMapSegmentSize(segments);
  const float depth = size.z;
  const float firstZ = segments.Child(0)->localPosition().z;
  ASSERT_NE(camera.targetTexture(), nullptr);
  EXPECT_EQ(camera.targetTexture()->width(), static_cast<int>(size.x * 1024 / depth));
  EXPECT_EQ(camera.targetTexture()->height(), 1024);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), camera.targetTexture());
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_ShadowMap_Width"), size.x);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_ShadowMap_Height"), depth);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_ShadowMap_Offset"), firstZ);
  EXPECT_TRUE(camera.orthographic());
  EXPECT_FLOAT_EQ(camera.orthographicSize(), depth / 2);
  EXPECT_NEAR(camera.node().position().z, depth / 2 + firstZ, 1e-3f);
  EXPECT_FLOAT_EQ(camera.node().position().y, 500.0f);

  // The next change gives the texture back before it takes one; the track without the marked segment
  // has no shadow map.
  editor.OnMapChanged(*editor.map());
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), camera.targetTexture());
  editor.OnClickRemoveLastMap();
  editor.OnClickRemoveLastMap();
  EXPECT_FALSE(camera.enabled());
  EXPECT_EQ(camera.targetTexture(), nullptr);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tracks, EditorShadowMapTest,
                         ::testing::Values(ShadowCase{"NoNodeOnTheLayer", 0, false}, ShadowCase{"AMeasuredNode", 1, true},
                                           ShadowCase{"ANodeWithoutSize", 2, false}),
                         [](const ::testing::TestParamInfo<ShadowCase>& testInfo) { return std::string(testInfo.param.name); });

// A save runs the level writer, which notes the written track's depth on the map; the shadow map still
// takes its depth from the track as it is after a later change.
TEST_F(EditorSceneTest, AfterASaveTheShadowMapFollowsTheChangedTrack) {
  EditorScene::sSaveFolder = engine::App::DataDir() / "shadow-out";
  EditorScene& editor = Open();
  engine::Node& segments = editor.map()->mapSegmentsNode();
  Append(editor, kStraight).Find("surface")->SetLayer(engine::Layers::NameToLayer("CustomShadowMap"));
  Append(editor, kCliff);
  Append(editor, kStraight);
  editor.OnClickSave();
  ASSERT_TRUE(fs::exists(engine::App::DataDir() / "shadow-out/1001.json"));

  editor.OnClickRemoveLastMap();
  engine::Camera& camera = *editor.shadowMapCamera();
  ASSERT_TRUE(camera.enabled());
  const engine::Vector3 size = GameWorldTool::CalcMapSegmentSize(segments);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_ShadowMap_Height"), size.z);
  EXPECT_FLOAT_EQ(camera.orthographicSize(), size.z / 2);
  EXPECT_EQ(camera.targetTexture()->width(), static_cast<int>(size.x * 1024 / size.z));
}

// Themes are the folders right below the segment root, by their full names, in catalogue order; a
// theme's segments are the templates directly in its folder.
TEST(EditorSceneCatalogueTest, ThemesAreFoldersByTheirFullNamesAndListTheirOwnSegments) {
  testing_support::TempPackagedDir packaged;
  packaged.Write("catalog.json", R"json([
    {"address": "Assets/Game/Resources_moved/Entities/Map/Segments/desert/straight.prefab", "path": "resources/a.json", "kind": "template"},
    {"address": "Assets/Game/Resources_moved/Entities/Map/Segments/snow.v2/ice.prefab", "path": "resources/b.json", "kind": "template"},
    {"address": "Assets/Game/Resources_moved/Entities/Map/Segments/snow/drift.prefab", "path": "resources/c.json", "kind": "template"},
    {"address": "Assets/Game/Resources_moved/Entities/Map/Segments/snow.v2/ridge.prefab", "path": "resources/d.json", "kind": "template"},
    {"address": "Assets/Game/Resources_moved/Entities/Map/Segments/desert/notes.txt", "path": "resources/e.txt", "kind": "text"},
    {"address": "Assets/Game/Resources_moved/Entities/Map/Segments/desert/old/dune.prefab", "path": "resources/f.json", "kind": "template"},
    {"address": "Assets/Game/Resources_moved/Entities/Map/Segments/loose.prefab", "path": "resources/g.json", "kind": "template"},
    {"address": "Assets/Game/Resources_moved/Entities/Map/Elements/snow/flag.prefab", "path": "resources/h.json", "kind": "template"}
  ])json");
  engine::Assets::Clear();
  EXPECT_EQ(EditorScene::ListThemes(), (std::vector<std::string>{"desert", "snow.v2", "snow"}));
  EXPECT_EQ(EditorScene::ListSegments("snow.v2"), (std::vector<std::string>{"Entities/Map/Segments/snow.v2/ice",
                                                                            "Entities/Map/Segments/snow.v2/ridge"}));
  EXPECT_EQ(EditorScene::ListSegments("snow"), (std::vector<std::string>{"Entities/Map/Segments/snow/drift"}));
  EXPECT_EQ(EditorScene::ListSegments("desert"), (std::vector<std::string>{"Entities/Map/Segments/desert/straight"}));
  EXPECT_TRUE(EditorScene::ListSegments("snow.v").empty());
  engine::Assets::Clear();
}

LevelJson SmallLevel(float z) {
  LevelJson level = LevelJson::object();
  LevelJson segment = LevelJson::object();
  segment["path"] = kStraight;
  segment["posZ"] = LevelFile::Real(z);
  segment["length"] = LevelFile::Real(40);
  level["MapSegments"] = LevelJson::array({segment});
  level["MapElements"] = LevelJson::array();
  return level;
}

// Wherever the folder leads, by links or dots, a file inside the packaged data is left alone.
TEST(EditorSceneSaveTest, NothingIsSavedIntoThePackagedData) {
  testing_support::TempPackagedDir packaged;
  const fs::path shipped = packaged.Write("resources/Levels/desert_01.json", "shipped\n");
  fs::create_directory_symlink(packaged.path() / "resources/Levels", packaged.parent() / "levels-link");
  const fs::path folders[] = {packaged.path() / "resources/Levels", packaged.parent() / "levels-link",
                              packaged.parent() / "elsewhere/../packaged/resources/Levels", packaged.path()};
  for (const fs::path& folder : folders) {
    testing_support::ExpectLog(engine::LogLevel::Error, "inside the packaged data");
    EXPECT_FALSE(EditorScene::SaveLevel(SmallLevel(0), folder, "desert_01")) << folder;
    EXPECT_EQ(ReadText(shipped), "shipped\n") << folder;
  }
  EXPECT_FALSE(fs::exists(packaged.path() / "desert_01.json"));

  // Beside the packaged folder a level is written, its folder made, as the shipped levels are laid out.
  const fs::path out = packaged.parent() / "out/levels";
  auto saved = EditorScene::SaveLevel(SmallLevel(-40), out, "desert_01");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, out / "desert_01.json");
  EXPECT_EQ(ReadText(*saved), SmallLevel(-40).dump(1) + "\n");
  testing_support::ExpectLog(engine::LogLevel::Error, "no level name");
  EXPECT_FALSE(EditorScene::SaveLevel(SmallLevel(0), out, "../desert_01"));
}

// A writer killed while writing (its file size limit hit in the middle of the document) leaves the old
// level as it was.
TEST(EditorSceneSaveTest, AWriterKilledMidWriteLeavesTheOldFileWhole) {
  testing_support::TempPackagedDir packaged;
  const fs::path file = packaged.parent() / "levels/1001.json";
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(EditorScene::SaveLevelData2Disk(SmallLevel(-40), file));
  const std::string old = ReadText(file);

  LevelJson big = SmallLevel(0);
  for (int i = 0; i < 5000; ++i) big["MapSegments"].push_back(big["MapSegments"][0]);
  ASSERT_GT(big.dump(1).size(), 8 * old.size());
  GTEST_FLAG_SET(death_test_style, "fast");
  auto writeUnderALimit = [&] {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Bigger than the old file, smaller than the new one.
    const auto bytes = static_cast<rlim_t>(4 * old.size());
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    EditorScene::SaveLevelData2Disk(big, file);
    std::_Exit(0);
  };
  EXPECT_EXIT(writeUnderALimit(), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadText(file), old);
  EXPECT_TRUE(LevelFile::Parse(ReadText(file), file.string()));
}

// A shipped level opened in the editor, a segment appended behind it and saved; the game's reader takes
// the file and the race harness finishes a race on it, the appended segment part of the track.
class EditorSavedLevelTest : public EditorSceneTest {
 protected:
  void TearDown() override {
    EditorSceneTest::TearDown();
    engine::Assets::Clear();
    packaged_.reset();
  }
  // The shipped data seen through links, but for the one level file, which is `level`.
  void ShipInstead(const std::string& levelFile, const fs::path& level) {
    const fs::path shipped = engine::App::PackagedDir();
    packaged_.emplace();
    const fs::path& root = packaged_->path();
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "resources") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    fs::create_directories(root / "resources/Levels");
    for (const auto& entry : fs::directory_iterator(shipped / "resources"))
      if (entry.path().filename() != "Levels") fs::create_symlink(entry.path(), root / "resources" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shipped / "resources/Levels"))
      if (entry.path().filename() != levelFile) fs::create_symlink(entry.path(), root / "resources/Levels" / entry.path().filename());
    fs::copy_file(level, root / "resources/Levels" / levelFile);
    engine::Assets::Clear();
  }
  std::optional<testing_support::TempPackagedDir> packaged_;
};

TEST_F(EditorSavedLevelTest, ASavedTrackIsBuiltAndRacedToTheFinish) {
  const fs::path shippedFile = engine::App::PackagedDir() / "resources/Levels/desert_02.json";
  std::optional<LevelJson> shipped = LevelFile::Parse(ReadText(shippedFile), shippedFile.string());
  ASSERT_TRUE(shipped);
  const std::size_t shippedSegments = (*shipped)["MapSegments"].size();
  const std::size_t shippedElements = (*shipped)["MapElements"].size();

  Preload();
  EditorScene::sLastLevelJsonData = *shipped;
  EditorScene::LastLevelName = "desert_02";
  const fs::path out = engine::App::DataDir() / "editor-out";
  EditorScene::sSaveFolder = out;
  EditorScene& editor = Open();
  for (int i = 0; i < 30 && !editor.map()->elementsLoaded(); ++i) Frames(1);
  ASSERT_TRUE(editor.map()->elementsLoaded());
  ASSERT_EQ(editor.mMapSegments.size(), shippedSegments);
  const engine::Node& end = *editor.mMapSegments.back();
  const float endZ = end.localPosition().z + static_cast<float>(Length(end));
  engine::Node& added = Append(editor, kStraight);
  EXPECT_FLOAT_EQ(added.localPosition().z, endZ);
  editor.OnClickSave();

  const fs::path saved = out / "desert_02.json";
  ASSERT_TRUE(fs::exists(saved));
  std::optional<LevelJson> written = LevelFile::Parse(ReadText(saved), saved.string());
  ASSERT_TRUE(written);
  ASSERT_EQ((*written)["MapSegments"].size(), shippedSegments + 1);
  EXPECT_EQ((*written)["MapSegments"].back()["path"], kStraight);
  EXPECT_FLOAT_EQ(LevelFile::ReadLenient((*written)["MapSegments"].back(), "posZ"), endZ);
  EXPECT_EQ((*written)["MapElements"].size(), shippedElements);
  // Read back and written again, the shipped part of the track is what the shipped file holds.
  EXPECT_EQ((*written)["MapElements"], (*shipped)["MapElements"]);
  for (std::size_t i = 0; i < shippedSegments; ++i)
    EXPECT_EQ((*written)["MapSegments"][i], (*shipped)["MapSegments"][i]) << "segment " << i;
  EXPECT_EQ(fs::file_size(shippedFile), ReadText(shippedFile).size()) << "the shipped level is untouched";

  // A fresh start, the one the shipped levels' race tests have; the saved file stands where the game
  // reads the level.
  WorldFixture::SetUp();
  ShipInstead("desert_02.json", saved);
  Preload();
  RaceHarnessOptions options;
  options.level = "100102";
  options.motorLevel = 5;
  options.weaponLevel = 5;
  RaceHarness race(options);
  ASSERT_TRUE(race.Setup()) << race.error();
  EXPECT_EQ(race.map()->segmentBuffer().size(),
            (shippedSegments + 1) * static_cast<std::size_t>(std::max(1, PublishSettingData::levelRepeat())));
  const RaceResult& result = race.Run();
  EXPECT_TRUE(result.finished) << race.ResultLine();
  EXPECT_EQ(result.deaths, 0);
}

}  // namespace
}  // namespace halvik
