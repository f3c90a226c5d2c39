/*
 * Ties scene names to JSON files. Registration only stores a builder; the file is opened, parsed
 * and checked when that builder runs, so a bad path shows up then and not at registration.
 */
#include "framework/scene_files.h"

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates.h"

namespace halvik {

void RegisterSceneFile(std::string_view sceneName, std::string_view path) {
  // The views are copied into strings because the builder runs after the caller's text may be
  // gone.
  engine::Scenes::Register(sceneName, [name = std::string(sceneName), path = std::string(path)](engine::Scene&) {
    std::filesystem::path file = engine::App::PackagedDir() / path;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      engine::Log::Error("Scene '" + name + "': its file '" + file.string() + "' is missing; the scene is empty");
      return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last two arguments turn parse exceptions off, giving a discarded value instead, and let
    // the file contain comments.
    engine::Json roots = engine::Json::parse(text, nullptr, false, true);
    if (roots.is_discarded() || !roots.is_array()) {
      engine::Log::Error("Scene '" + name + "': its file '" + file.string() +
                         "' is not a JSON list of root nodes; the scene is empty");
      return;
    }
    engine::Templates::BuildRoots(roots, file.string());
  });
}

void RegisterGameScenes() { RegisterSceneFile("LoadingScene", "scenes/LoadingScene.json"); }

}  // namespace halvik
