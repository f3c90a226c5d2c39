// The track, its map units and the camera helpers as template components, with the fields templates and
// scenes may set.

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "world/ai_hp_bar.h"
#include "world/boss.h"
#include "world/curved_map_controller.h"
#include "world/follow_camera.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/player_position_offset.h"
#include "world/stamp_map_renderer.h"

namespace halvik {

namespace {

using engine::Json;
using engine::TemplateContext;
namespace fields = engine::fields;

// Ties the keys of templates and scenes to members of the components: one function per class
// builds its field list, and the HALVIK_COMPONENT lines at the end pair each class with its list,
// or with fields::None() where it offers no key. A list is a static inside its function, built on
// the first call and returned by reference from then on, so it is ready whenever it is asked for,
// whatever order the program's files initialise in. The functions sit in an unnamed namespace,
// which leaves those closing lines as the way to reach them.
const engine::FieldList& TerminalFields() {
  static const engine::FieldList list = {fields::Member("needLocalize", &MapUnitTerminal::needLocalize)};
  return list;
}

// The compiler checks the member pointer but not the quoted key. Renaming drag in the class stops
// the build here, while changing the key "drag" still compiles and leaves existing data using a
// key this list no longer has.
const engine::FieldList& SlowZoneFields() {
  static const engine::FieldList list = {
      fields::Member("ITOEffectName", &MapUnitSlowZone::ITOEffectName),
      fields::Member("TriggerSoundKey", &MapUnitSlowZone::TriggerSoundKey),
      fields::Member("drag", &MapUnitSlowZone::drag),
  };
  return list;
}

const engine::FieldList& AnimatedFields() {
  static const engine::FieldList list = {
      fields::Member("launchMode", &MapUnitAnimated::launchMode),
      fields::Member("initialVisible", &MapUnitAnimated::initialVisible),
  };
  return list;
}

// The textures are named by address and loaded as the template is read.
const engine::FieldList& TexAnimFields() {
  // The data holds texture names while the component holds loaded textures, so a plain member
  // entry cannot fill the vector; this reader turns one into the other.
  static const engine::FieldList list = {
      fields::Custom<MapUnitAccelerator_TexAnim>(
          "textures", [](MapUnitAccelerator_TexAnim& anim, const Json& j, const std::string& key, TemplateContext&) {
            std::vector<std::string> names;
            fields::Read(j, key, names);
            // A name whose load yields nothing is passed over, so later textures move up: for
            // names a, b, c with b failing, the vector gains a, c. They go behind whatever it
            // already holds, in the order of the names.
            for (const std::string& name : names)
              if (auto texture = engine::Assets::Load<engine::Texture2D>(name))
                anim.textures.push_back(std::move(texture));
          }),
      fields::Member("changeTime", &MapUnitAccelerator_TexAnim::changeTime),
  };
  return list;
}

const engine::FieldList& BlockBoxFields() {
  static const engine::FieldList list = {
      fields::Member("width", &MapBlockBox::width),
      fields::Member("height", &MapBlockBox::height),
      fields::Member("length", &MapBlockBox::length),
  };
  return list;
}

const engine::FieldList& VehicleFields() {
  static const engine::FieldList list = {
      fields::Member("HP", &MapUnitVehicle::HP),
      fields::Member("MaxVelocity", &MapUnitVehicle::MaxVelocity),
  };
  return list;
}

const engine::FieldList& WalkerFields() {
  static const engine::FieldList list = {fields::Member("isWarning", &MapUnitWalker::isWarning)};
  return list;
}

const engine::FieldList& GameWorldMapFields() {
  static const engine::FieldList list = {
      fields::Member("ActivateRange", &GameWorldMap::ActivateRange),
      fields::Member("DestroyRange", &GameWorldMap::DestroyRange),
      fields::Member("cycleMapViewDistance", &GameWorldMap::cycleMapViewDistance),
      fields::Member("aiGenerateWidthSegments", &GameWorldMap::aiGenerateWidthSegments),
      fields::Member("aiGenerateWidth", &GameWorldMap::aiGenerateWidth),
      fields::Member("aiGenerateGridHeight", &GameWorldMap::aiGenerateGridHeight),
      fields::Member("aiGenerateOffsetZ", &GameWorldMap::aiGenerateOffsetZ),
  };
  return list;
}

const engine::FieldList& FollowCameraFields() {
  static const engine::FieldList list = {
      fields::Member("horizontalFactor", &FollowCamera::horizontalFactor),
      fields::Member("smoothness", &FollowCamera::smoothness),
  };
  return list;
}

const engine::FieldList& PlayerPositionOffsetFields() {
  static const engine::FieldList list = {fields::Member("offset", &PlayerPositionOffset::offset)};
  return list;
}

}  // namespace

// A class with fields::None() has no key to set. To offer one, write a list function above and
// name it in the class's line; a list that no line names does nothing.
HALVIK_COMPONENT(MapUnitAccelerator, fields::None());
HALVIK_COMPONENT(MapUnitJumpPlatform, fields::None());
HALVIK_COMPONENT(MapUnitTerminal, TerminalFields());
HALVIK_COMPONENT(MapUnitAirBlock, fields::None());
HALVIK_COMPONENT(MapUnitGem, fields::None());
HALVIK_COMPONENT(MapUnitObstacle, fields::None());
HALVIK_COMPONENT(MapUnitSlowZone, SlowZoneFields());
HALVIK_COMPONENT(MapUnitAnimated, AnimatedFields());
HALVIK_COMPONENT(MapUnitCliff, fields::None());
HALVIK_COMPONENT(MapUnitDeathZone, fields::None());
HALVIK_COMPONENT(MapUnitAccelerator_TexAnim, TexAnimFields());
HALVIK_COMPONENT(MapBlockBox, BlockBoxFields());
HALVIK_COMPONENT(MapUnitVehicle, VehicleFields());
HALVIK_COMPONENT(MapUnitWalker, WalkerFields());
HALVIK_COMPONENT(GameWorldMap, GameWorldMapFields());
HALVIK_COMPONENT(FollowCamera, FollowCameraFields());
HALVIK_COMPONENT(CurvedMapController, fields::None());
HALVIK_COMPONENT(StampMapRenderer, fields::None());
HALVIK_COMPONENT(AIHPBar, fields::None());
HALVIK_COMPONENT(PlayerPositionOffset, PlayerPositionOffsetFields());
HALVIK_COMPONENT(Boss, fields::None());

}  // namespace halvik
