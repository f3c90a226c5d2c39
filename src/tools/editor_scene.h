#pragma once
// The controller of "EditorScene", the level designer's track builder: a theme from the dropdown lists
// that theme's segments (each with a 3D preview); a press appends the segment behind the track along z,
// "removeLast" takes the last one away again. A readout shows the track's length, the scrollbar moves the
// camera along the track, and every change renders the track's shadow map from above into a texture that
// the world shaders read. "save" writes the track as a level document; Escape leaves for the game.
//
// Themes and segments come from the asset catalogue: every template whose address lies below
// kSegmentRoot, a theme being the folder right below it (its full name, dots included). Its creation
// step replaces the scene base's: no music and no default shadow map.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "framework/scene_base.h"
#include "framework/ui_binding.h"
#include "world/level_file.h"

namespace engine {
class Camera;
namespace ui {
class Dropdown;
class Scrollbar;
class Text;
class PointerEventData;
}  // namespace ui
}  // namespace engine

namespace halvik {

class EditorSceneMapItem;
class GameWorldMap;

class EditorScene : public SceneBase {
 public:
  static constexpr const char* kSceneName = "EditorScene";
  static constexpr std::string_view kSegmentRoot = "Assets/Game/Resources_moved/Entities/Map/Segments/";
  static constexpr float kItemHeight = 400;
  // Game seconds between two length readouts.
  static constexpr float kLengthInterval = 0.5f;

  // A level document the creation step builds, and the level's name (the level writer's messages start
  // with it; the saved file is named after it).
  static inline std::optional<LevelJson> sLastLevelJsonData;
  static inline std::string LastLevelName = "1001";
  // Where "save" writes; the player's data folder's "levels" folder when unset.
  static inline std::optional<std::filesystem::path> sSaveFolder;

  std::vector<std::string> mThemes;
  std::vector<engine::Ref<engine::Node>> mMapSegments;
  float lengthCalcTime = 0;

  Page page() const override { return Page::EditorScene; }
  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

  static void Enter(const std::string& level) { static_cast<void>(level); }

  void OnThemeDropdownChanged(int index);
  void OnMapScrollbarValueChanged(float value);
  void OnClickMapItem(EditorSceneMapItem& item);
  void OnClickRemoveLastMap();
  void OnClickOpen() {}
  // Writes the assembled track to <save folder>/<LastLevelName>.json and prints the path.
  void OnClickSave();
  void OnClickSaveAllLevels() {}
  void OnTouchScreenEnd(engine::ui::PointerEventData&) {}
  void OnSelectNode() {}

  void ResetMapList(const std::string& theme);
  void ResetScrollbar();
  void OnMapChanged(GameWorldMap& map);
  static bool HasShadowMapNode(const engine::Node& root);

  // Writes the document as pretty-printed JSON over the file at `diskPath` atomically: the old file
  // stays whole until the new one is complete. False, logged, on failure.
  static bool SaveLevelData2Disk(const LevelJson& jsonData, const std::filesystem::path& diskPath);
  static void SaveShadowMap2JsonIfNeed(LevelJson&, GameWorldMap&, const std::string&) {}
  // <folder>/<levelName>.json written with SaveLevelData2Disk; nothing (logged) when that file would lie
  // inside the packaged data, where the shipped levels are, or when the write fails.
  static std::optional<std::filesystem::path> SaveLevel(const LevelJson& jsonData, const std::filesystem::path& folder,
                                                        const std::string& levelName);
  static std::filesystem::path SaveFolder();

  // The theme folders below kSegmentRoot in catalogue order, and a theme's segments as asset paths
  // ("Entities/Map/Segments/{theme}/{name}").
  static std::vector<std::string> ListThemes();
  static std::vector<std::string> ListSegments(const std::string& theme);
  // The track's length as the readout computes it: 0 without segments, else from the first segment's
  // start to the last one's end.
  static float MapLength(const engine::Node& segmentsNode);

  GameWorldMap* map();
  engine::Camera* mainCamera();
  engine::Camera* shadowMapCamera();

  HALVIK_VV(Canvas)
  HALVIK_VV(fullscreenEvent)
  HALVIK_VV(MapScrollView)
  HALVIK_VV(Content)
  HALVIK_VV(Dropdown)
  HALVIK_VV(Scrollbar)
  HALVIK_VV(removeLast)
  HALVIK_VV(open)
  HALVIK_VV(save)
  HALVIK_VV(saveAllLevels)
  HALVIK_VV(mapLength)
  HALVIK_VV(ShadowMapCamera)
  HALVIK_VV(MapRoot)
  HALVIK_VV(Art3D)
  HALVIK_VV(CommonCollider)
  HALVIK_VV(road)
  HALVIK_VV(lboundary)
  HALVIK_VV(rboundary)
  HALVIK_VV(EventSystem)

 private:
  // A level handed over at creation builds over frames; its segments join the track once all are placed.
  engine::Routine MirrorBuiltLevel(engine::Ref<GameWorldMap> built);
  void MoveCameraTo(float z);
  void ShowScrollbarAfterChange();
  engine::ui::Scrollbar* scrollbar();
  // The theme change that built the current list: a late item of an earlier list is dropped.
  int listGeneration_ = 0;
};

}  // namespace halvik
