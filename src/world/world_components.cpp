// The track, its map units and the camera helpers as template components, with the fields templates and
// scenes may set.

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "world/curved_map_controller.h"
#include "world/follow_camera.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"

namespace halvik {

namespace {

using engine::Json;
using engine::TemplateContext;

void ReadTerminal(MapUnitTerminal& unit, const Json& j, TemplateContext&) {
  engine::fields::Read(j, "needLocalize", unit.needLocalize);
}

void ReadSlowZone(MapUnitSlowZone& unit, const Json& j, TemplateContext&) {
  engine::fields::Read(j, "ITOEffectName", unit.ITOEffectName);
  engine::fields::Read(j, "TriggerSoundKey", unit.TriggerSoundKey);
  engine::fields::Read(j, "drag", unit.drag);
}

void ReadAnimated(MapUnitAnimated& unit, const Json& j, TemplateContext&) {
  engine::fields::Read(j, "launchMode", unit.launchMode);
  engine::fields::Read(j, "initialVisible", unit.initialVisible);
}

void ReadTexAnim(MapUnitAccelerator_TexAnim& anim, const Json& j, TemplateContext&) {
  std::vector<std::string> names;
  engine::fields::Read(j, "textures", names);
  for (const std::string& name : names)
    if (auto texture = engine::Assets::Load<engine::Texture2D>(name)) anim.textures.push_back(std::move(texture));
  engine::fields::Read(j, "changeTime", anim.changeTime);
}

void ReadBlockBox(MapBlockBox& box, const Json& j, TemplateContext&) {
  engine::fields::Read(j, "width", box.width);
  engine::fields::Read(j, "height", box.height);
  engine::fields::Read(j, "length", box.length);
}

void ReadVehicle(MapUnitVehicle& unit, const Json& j, TemplateContext&) {
  engine::fields::Read(j, "HP", unit.HP);
  engine::fields::Read(j, "MaxVelocity", unit.MaxVelocity);
}

void ReadWalker(MapUnitWalker& unit, const Json& j, TemplateContext&) {
  engine::fields::Read(j, "isWarning", unit.isWarning);
}

void ReadGameWorldMap(GameWorldMap& map, const Json& j, TemplateContext&) {
  engine::fields::Read(j, "ActivateRange", map.ActivateRange);
  engine::fields::Read(j, "DestroyRange", map.DestroyRange);
  engine::fields::Read(j, "cycleMapViewDistance", map.cycleMapViewDistance);
  engine::fields::Read(j, "aiGenerateWidthSegments", map.aiGenerateWidthSegments);
  engine::fields::Read(j, "aiGenerateWidth", map.aiGenerateWidth);
  engine::fields::Read(j, "aiGenerateGridHeight", map.aiGenerateGridHeight);
  engine::fields::Read(j, "aiGenerateOffsetZ", map.aiGenerateOffsetZ);
}

const engine::FieldList& FollowCameraFields() {
  static const engine::FieldList list = {
      engine::fields::Member("horizontalFactor", &FollowCamera::horizontalFactor),
      engine::fields::Member("smoothness", &FollowCamera::smoothness),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(MapUnitAccelerator);
HALVIK_COMPONENT(MapUnitJumpPlatform);
HALVIK_COMPONENT(MapUnitTerminal, ReadTerminal);
HALVIK_COMPONENT(MapUnitAirBlock);
HALVIK_COMPONENT(MapUnitGem);
HALVIK_COMPONENT(MapUnitObstacle);
HALVIK_COMPONENT(MapUnitSlowZone, ReadSlowZone);
HALVIK_COMPONENT(MapUnitAnimated, ReadAnimated);
HALVIK_COMPONENT(MapUnitCliff);
HALVIK_COMPONENT(MapUnitDeathZone);
HALVIK_COMPONENT(MapUnitAccelerator_TexAnim, ReadTexAnim);
HALVIK_COMPONENT(MapBlockBox, ReadBlockBox);
HALVIK_COMPONENT(MapUnitVehicle, ReadVehicle);
HALVIK_COMPONENT(MapUnitWalker, ReadWalker);
HALVIK_COMPONENT(GameWorldMap, ReadGameWorldMap);
HALVIK_COMPONENT(FollowCamera, FollowCameraFields());
HALVIK_COMPONENT(CurvedMapController, engine::fields::None());

}  // namespace halvik
