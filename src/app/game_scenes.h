#pragma once
// The game's scenes: the first scene (the application root, the splash and the preload bar), the
// loading overlay and the scenes it switches to.

#include <string_view>

namespace halvik {

inline constexpr std::string_view kFirstScene = "Startup";
inline constexpr std::string_view kGameSceneFile = "scenes/GameScene.json";
inline constexpr std::string_view kMotorcycleSceneFile = "scenes/MotorcycleScene.json";
inline constexpr std::string_view kWeaponSceneFile = "scenes/WeaponScene.json";

// `withView` is kept for the callers that draw; every scene builds the same with or without a window.
void RegisterScenes(bool withView);

// Builds "GameScene" into the active scene: its layout from the scene file, then the controller on the
// root node "GameScene", so the controller's creation step finds every node of the layout created.
// False, logged, when the file is missing or has no such root.
bool BuildGameScene();

}  // namespace halvik
