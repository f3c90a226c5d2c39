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
#include "race/game_scene.h"

namespace halvik {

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
  halvik::RegisterSceneFile("GradeRewardScene", "scenes/GradeRewardScene.json");
}

}  // namespace halvik
