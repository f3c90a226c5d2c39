// The editor's files: the segment themes and templates listed from the asset catalogue, and the level
// document written to disk.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "data/file_write.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "tools/editor_scene.h"
#include "world/game_world_map.h"

namespace halvik {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSegmentExtension = ".prefab";
constexpr std::string_view kSegmentPathRoot = "Entities/Map/Segments/";

// A segment's address below the root: "{theme}/{name}.prefab", the name without further folders.
struct SegmentAddress {
  std::string theme;
  std::string name;
};

std::optional<SegmentAddress> ReadSegmentAddress(std::string_view address) {
  std::string_view rest = address.substr(EditorScene::kSegmentRoot.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  std::string_view file = rest.substr(slash + 1);
  if (file.find('/') != std::string_view::npos || !file.ends_with(kSegmentExtension) ||
      file.size() == kSegmentExtension.size())
    return std::nullopt;
  return SegmentAddress{std::string(rest.substr(0, slash)), std::string(file.substr(0, file.size() - kSegmentExtension.size()))};
}

// Whether `inner` names a place inside `outer` (or `outer` itself), after resolving links and dots.
bool Inside(const fs::path& inner, const fs::path& outer) {
  std::error_code error;
  fs::path a = fs::weakly_canonical(inner, error);
  if (error) a = inner.lexically_normal();
  fs::path b = fs::weakly_canonical(outer, error);
  if (error) b = outer.lexically_normal();
  auto [end, ignored] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  static_cast<void>(ignored);
  return end == b.end();
}

}  // namespace

std::vector<std::string> EditorScene::ListThemes() {
  std::vector<std::string> themes;
  for (const engine::AssetLocation& location : engine::Assets::WithAddressPrefix(kSegmentRoot, "template"))
    if (auto segment = ReadSegmentAddress(location.address))
      if (std::find(themes.begin(), themes.end(), segment->theme) == themes.end()) themes.push_back(segment->theme);
  return themes;
}

std::vector<std::string> EditorScene::ListSegments(const std::string& theme) {
  std::vector<std::string> paths;
  for (const engine::AssetLocation& location : engine::Assets::WithAddressPrefix(kSegmentRoot, "template"))
    if (auto segment = ReadSegmentAddress(location.address); segment && segment->theme == theme)
      paths.push_back(std::string(kSegmentPathRoot) + theme + "/" + segment->name);
  return paths;
}

bool EditorScene::SaveLevelData2Disk(const LevelJson& jsonData, const std::filesystem::path& diskPath) {
  // The layout the shipped levels are written in.
  const std::string text = jsonData.dump(1) + "\n";
  std::string error;
  if (!ReplaceFileContent(diskPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error)) {
    engine::Log::Error("EditorScene: the level couldn't be saved to '" + diskPath.string() + "': " + error);
    return false;
  }
  return true;
}

std::filesystem::path EditorScene::SaveFolder() { return sSaveFolder.value_or(engine::App::DataDir() / "levels"); }

std::optional<std::filesystem::path> EditorScene::SaveLevel(const LevelJson& jsonData, const std::filesystem::path& folder,
                                                            const std::string& levelName) {
  if (levelName.empty() || levelName == "." || levelName == ".." || fs::path(levelName).filename() != levelName) {
    engine::Log::Error("EditorScene: '" + levelName + "' is no level name to save under");
    return std::nullopt;
  }
  const fs::path file = folder / (levelName + ".json");
  if (Inside(file, engine::App::PackagedDir())) {
    engine::Log::Error("EditorScene: not saving '" + file.string() +
                       "': it lies inside the packaged data, where the shipped levels are");
    return std::nullopt;
  }
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    engine::Log::Error("EditorScene: the folder '" + folder.string() + "' couldn't be made: " + error.message());
    return std::nullopt;
  }
  if (!SaveLevelData2Disk(jsonData, file)) return std::nullopt;
  return file;
}

void EditorScene::OnClickSave() {
  GameWorldMap* track = map();
  if (!track) return;
  // The level writer notes the written track's depth on the map, where the shadow map would take it
  // over the track's own size; the editor's shadow map follows the track as it changes after the save.
  const float noted = track->editor_size_z;
  LevelJson document = GameWorldMap::ToJson(track->node());
  SaveShadowMap2JsonIfNeed(document, *track, LastLevelName);
  track->editor_size_z = noted;
  if (auto file = SaveLevel(document, SaveFolder(), LastLevelName)) {
    std::printf("halvik-moto: the editor saved the level to %s\n", file->c_str());
    std::fflush(stdout);
    engine::Log::Info("EditorScene: saved the level to " + file->string());
  }
}

}  // namespace halvik
