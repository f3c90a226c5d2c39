/*
 * Registers a builder under each scene name, so a scene's nodes are made when its builder runs and
 * not at registration. Some scenes are bound to a layout file alone. The others go through
 * BuildGarageScene or BuildGameScene, which read the JSON layout, create its nodes and then attach
 * the controller to the root that carries the scene's name. That name therefore has to match in
 * the registration and in the scene file.
 */
#include "app/game_scenes.h"

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "framework/scene_files.h"
#include "home/motorcycle_scene.h"
#include "home/weapon_scene.h"
#include "race/game_scene.h"
#include "tools/editor_scene.h"

namespace halvik {

namespace {

constexpr std::string_view kEditorSceneFile = "scenes/EditorScene.json";

// A scene's layout from its scene file, then its controller on the root node of the scene's name.
template <class Controller>
void BuildGarageScene(const std::string& sceneName, std::string_view path) {
  std::filesystem::path file = engine::App::PackagedDir() / path;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading through buffer iterators leaves the stream's state alone, so `in` still tells whether
  // the file opened. The parse allows comments and does not throw: a syntax error gives a
  // discarded value, which fails the list check below just as the null of a missing file does.
  engine::Json roots = in ? engine::Json::parse(text, nullptr, false, true) : engine::Json();
  if (!roots.is_array()) {
    engine::Log::Error("Scene '" + sceneName + "': its file '" + file.string() + "' is missing or not a JSON list");
    return;
  }
  // The whole layout exists before the name is looked for, so a missing root is logged but leaves
  // the nodes already built in place. Only the first match gets the controller.
  for (engine::Node* root : engine::Templates::BuildRoots(roots, file.string()))
    if (root && root->name() == sceneName) {
      root->Add<Controller>();
      return;
    }
  engine::Log::Error("Scene '" + sceneName + "': its file has no root node '" + sceneName + "' for the controller");
}

}  // namespace

// The builder registered for "GameScene" drops the result, so a failure there shows only in the
// error log, which StartupWatch turns into a failed start while it is watching.
bool BuildGameScene() {
  std::filesystem::path file = engine::App::PackagedDir() / kGameSceneFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("Scene 'GameScene': its file '" + file.string() + "' is missing");
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::Json roots = engine::Json::parse(text, nullptr, false, true);
  if (roots.is_discarded() || !roots.is_array()) {
    engine::Log::Error("Scene 'GameScene': its file '" + file.string() + "' is not a JSON list of root nodes");
    return false;
  }
  for (engine::Node* root : engine::Templates::BuildRoots(roots, file.string()))
    if (root && root->name() == "GameScene") {
      root->Add<GameScene>();
      return true;
    }
  engine::Log::Error("Scene 'GameScene': its file has no root node 'GameScene' for the controller");
  return false;
}

void RegisterScenes(bool) {
  halvik::RegisterGameScenes();
  halvik::RegisterSceneFile(kFirstScene, "scenes/Startup.json");
  engine::Scenes::Register("GameScene", [](engine::Scene&) { BuildGameScene(); });
  engine::Scenes::Register("MotorcycleScene", [](engine::Scene&) {
    BuildGarageScene<MotorcycleScene>("MotorcycleScene", kMotorcycleSceneFile);
  });
  engine::Scenes::Register("WeaponScene", [](engine::Scene&) { BuildGarageScene<WeaponScene>("WeaponScene", kWeaponSceneFile); });
  halvik::RegisterSceneFile("GradeRewardScene", "scenes/GradeRewardScene.json");
  engine::Scenes::Register(EditorScene::kSceneName, [](engine::Scene&) {
    BuildGarageScene<EditorScene>(EditorScene::kSceneName, kEditorSceneFile);
  });
}

}  // namespace halvik
