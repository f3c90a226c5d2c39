#pragma once
// Scenes described as data: a scene file is a JSON list of root nodes below the packaged assets folder,
// built with engine::Templates::BuildRoots when the scene loads.

#include <string_view>

namespace halvik {

// Registers `sceneName` to build the scene file at assets/<path>. A missing or unreadable file builds an
// empty scene and logs an error naming the scene.
void RegisterSceneFile(std::string_view sceneName, std::string_view path);

// The framework's own scenes: the loading overlay "LoadingScene".
void RegisterGameScenes();

}  // namespace halvik
