#include "app/game_scenes.h"

#include "app/placeholder_game_scene.h"
#include "engine/scene.h"
#include "framework/scene_files.h"

namespace halvik {

void RegisterScenes(bool withView) {
  halvik::RegisterGameScenes();
  halvik::RegisterSceneFile(kFirstScene, "scenes/Startup.json");
  engine::Scenes::Register("GameScene", [withView](engine::Scene&) { PlaceholderGameScene::Build(withView); });
}

}  // namespace halvik
