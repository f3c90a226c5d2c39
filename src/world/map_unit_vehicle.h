#pragma once
// Road traffic: drives straight ahead at MaxVelocity, stops behind anything its forward probe meets
// (road edges aside), breaks into loose pieces when a racer body rams it or a weapon takes its last hit
// point. The race scene decides what a ram does to the racer through the static events.

#include <vector>

#include "engine/event.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "world/attack_target.h"
#include "world/map_unit.h"

namespace engine {
class Renderer;
class RigidBody;
struct Collision;
}  // namespace engine

namespace halvik {

class MapUnitVehicle final : public MapUnit, public IAttackTarget {
 public:
  static constexpr float cBoxCastDistance = 8.0f;

  MapUnitType type() const override { return MapUnitType::Vehicle; }
  std::string resPathPrefix() const override { return "Entities/MapElement/Vehicle/"; }
  void Serialize(const LevelJson& json) override;
  LevelJson ToJson() const override;
  void Enter() override;

  void OnCreate() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  engine::Node* transform() override { return &node(); }
  engine::Node* gameObject() override { return &node(); }
  void BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) override;
  bool CanBeAttacked(Motorcycle& aggressor) override;
  engine::Vector3 GetGunAttackPosition() override;
  engine::Node* GetIKTarget() override { return &node(); }
  bool alive() override { return HP > 0; }

  int HP = 100;
  int HPMax = 100;
  float MaxVelocity = 2;
  engine::Ref<engine::RigidBody> rb;
  engine::Ref<engine::Node> selfTrans;
  engine::Vector3 boxCastCenterPos;
  engine::Vector3 boxCastSize;
  engine::Vector3 currentVelocity;
  engine::Vector3 initEulerAngles;
  int mask = ~0;
  std::vector<engine::Ref<engine::Renderer>> renderers;
  std::vector<std::vector<engine::Color>> originRendererColors;

  // A racer body rammed the live vehicle.
  static inline engine::Event<MapUnitVehicle*, const engine::Collision&> obeStriked;
  // A weapon hit it: the vehicle, the aggressor, the combo count.
  static inline engine::Event<MapUnitVehicle*, Motorcycle*, int> beAttacked;

 private:
  void BreakApart();
  std::vector<engine::Renderer*> LiveRenderers() const;
};

}  // namespace halvik
