#pragma once
// The static map element kinds. Most of their racing effects are the racers' reactions to the layers
// their colliders sit on (accelerators and jump platforms 13, obstacles and air blocks 18, slow zones
// 19); what the units do themselves is here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/node.h"
#include "engine/object.h"
#include "world/map_unit.h"

namespace engine {
class Renderer;
class Texture2D;
struct Collision;
}  // namespace engine

namespace halvik {

class MapUnitAccelerator final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::Accelerator; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Accelerator/"; }
};

class MapUnitJumpPlatform final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::JumpingPlatform; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Accelerator/"; }
  // Finds the direct child "weaponRocket" and gives it its rocket.
  void Enter() override;

  // The rocket carried on the platform, or none.
  engine::Ref<engine::Component> rocket;
  // Adds the rocket component to the "weaponRocket" node; installed by the pickups. Without it a
  // platform carries no rocket.
  static inline std::function<engine::Component*(engine::Node&)> addRocket;
};

class MapUnitTerminal final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::Terminal; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Terminal/"; }
  // The base position; then the localised finish texture is loaded and put on the renderer.
  void Serialize(const LevelJson& json) override;

  bool needLocalize = true;
};

class MapUnitAirBlock final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::AirBlock; }
  std::string resPathPrefix() const override { return "Entities/MapElement/AirBlock/"; }
  void Serialize(const LevelJson& json) override;
  LevelJson ToJson() const override;
};

class MapUnitGem final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::Gem; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Treasure/"; }
  void Serialize(const LevelJson& json) override;
  void Enter() override;
  LevelJson ToJson() const override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Raised when the player's vehicle picks a gem.
  static inline engine::Event<> hostGetted;
};

class MapUnitObstacle final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::Obstacle; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Obstacle/"; }
  // Removed by where it was loaded, wherever its pieces were knocked to.
  float refz() const override { return mRefz; }
  void OnCreate() override;
  void Serialize(const LevelJson& json) override;
  // Becomes physical only once within reach.
  void Enter() override;

  float mRefz = 0;
};

class MapUnitSlowZone final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::SlowZone; }
  std::string resPathPrefix() const override { return "Entities/MapElement/SlowZone/"; }
  float refz() const override { return 999999.0f; }

  std::string ITOEffectName;
  std::string TriggerSoundKey;
  float drag = 0.5f;
};

class MapUnitAnimated final : public MapUnit {
 public:
  enum class LaunchMode { immediate = 0, offscreen = 1, none = 2 };

  MapUnitType type() const override { return MapUnitType::Animated; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Animated/"; }
  float refz() const override { return 999999.0f; }
  void Serialize(const LevelJson& json) override;
  void Enter() override;
  LevelJson ToJson() const override;

  LaunchMode launchMode = LaunchMode::offscreen;
  bool initialVisible = false;
  engine::Ref<engine::Node> cameraTrans;
  engine::Ref<engine::Node> rootNode;

 private:
  void Launch();
};

class MapUnitCliff final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::Cliff; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Cliff/"; }
  // Lets the racer fall through the node "road"; the player's camera stops following.
  void OnTriggerEnter(engine::Collider& other) override;
};

class MapUnitDeathZone final : public MapUnit {
 public:
  MapUnitType type() const override { return MapUnitType::DeathZone; }
  std::string resPathPrefix() const override { return "Entities/MapElement/DeathZone/"; }
  void OnCollisionEnter(const engine::Collision& collision) override;

  // The zone and the contact; the race scene kills the racer.
  static inline engine::Event<MapUnitDeathZone*, const engine::Collision&> beStriked;
};

// Flip-book texture of accelerator pads: the renderer's own material cycles through `textures`.
class MapUnitAccelerator_TexAnim final : public engine::Component {
 public:
  void OnCreate() override;
  void OnUpdate() override;

  std::vector<std::shared_ptr<engine::Texture2D>> textures;
  float changeTime = 0.1f;
  float changeTimer = 0;
  engine::Ref<engine::Renderer> render;
  int index = 0;
  bool isInit = false;
};

// The length an author states for a segment template; the level writer takes it for the last segment.
class MapBlockBox final : public engine::Component {
 public:
  float width = 10;
  float height = 3;
  float length = 0;
};

}  // namespace halvik
