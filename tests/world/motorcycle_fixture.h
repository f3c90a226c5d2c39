#pragma once
// A racing scene for the motorcycle tests: the world fixture with the start-up preloads, a track
// component, a flat road 12 wide along +z with boundary walls at x = -5 and +5, and a minimal
// two-wheeler built here (a 200 kg body, a chassis with its "body" hit box, wheel colliders of radius
// 0.26) driven by a level row of our own, so the tests do not depend on the shipped vehicle tuning.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "framework/halvik_utils.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/motorcycle.h"
#include "world/motorcycle_host.h"
#include "world_fixture.h"

namespace halvik {

class MotorcycleFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    constants = GameManager::config->constant;
    map = &engine::Node::Create("GameWorldMap").Add<GameWorldMap>();
    Box("road", {0, -0.5f, 500}, {12, 1, 1200}, engine::Layers::Road);
    Box("wallL", {-5.5f, 1, 500}, {1, 2, 1200}, engine::Layers::Boundary);
    Box("wallR", {5.5f, 1, 500}, {1, 2, 1200}, engine::Layers::Boundary);

    level.key = "test_1";
    level.motorlevel = 1;
    level.maxHP = 100;
    level.features_feverDuration = 4;
    level.features_accDuration = 3;
    level.features_luckyMiss = 0;
    level.features_reboundProbability = 0;
    level.features_reboundEffect = 0.5f;
    level.mcf_max_motorTorque = 2000;
    level.mcf_max_rpm = 500;
    level.mcf_accelerate_max_motorTorque = 4000;
    level.mcf_accelerate_max_rpm = 1000;
    level.mcf_accelerate_duration = 3;
    level.mcf_accelerate_sprintForce = 8;
    level.mcf_jump_sprintForce = 8;
    level.mcf_bullet_time_velocity = 36;
    level.mcf_idle_drive_rpm = 100;
    level.mcf_max_brakeTorque = 2500;
    level.mcf_max_yaw_angle = 30;
    level.mcf_yaw_sensitivity = 8;
    level.mcf_horizontal_sensitivity = 0.15f;
    unlocked = level;
    unlocked.key = "test_unlocked";
    unlocked.motorlevel = constants->Equipment_unLock_FeaturesLevel;

    bike.key = "test_bike";
    bike.type = VehicleType::motor;
    bike.capacity = MotorCapacity::none;
    bike.animatorPath = MotorcycleTemplate::Lis().front()->animatorPath;
    bike.attributeList = {&level, &unlocked};
  }

  static engine::Node& Box(const char* name, engine::Vector3 position, engine::Vector3 size, int layer,
                           engine::Node* parent = nullptr) {
    engine::Node& node = engine::Node::Create(name, parent);
    node.SetLayer(layer);
    node.SetPosition(position);
    node.Add<engine::BoxCollider>().SetSize(size);
    return node;
  }

  // The vehicle object as a template would give it: wheel collider objects under the root, the hit box
  // "body" under "chassis", the drawn wheels.
  static engine::Node& BuildVehicle(engine::Vector3 position) {
    engine::Node& root = engine::Node::Create("vehicle");
    root.SetPosition(position);
    auto& body = root.Add<engine::RigidBody>();
    body.SetMass(200);
    body.SetDrag(0.1f);
    engine::Node& chassis = engine::Node::Create("chassis", &root);
    chassis.SetLocalPosition({0, 0.55f, 0});
    engine::Node& hull = engine::Node::Create("body", &chassis);
    // Tall enough to cover the rider's scan height.
    hull.SetLocalPosition({0, 0.4f, 0});
    hull.Add<engine::BoxCollider>().SetSize({0.5f, 1.6f, 1.8f});
    for (auto [name, z] : {std::pair{"frontwheel", 0.7f}, std::pair{"rearwheel", -0.7f}})
      engine::Node::Create(name, &root).SetLocalPosition({0, 0.26f, z});
    for (auto [name, z] : {std::pair{"rearwheelCollider", -0.7f}, std::pair{"frontwheelCollider", 0.7f}}) {
      engine::Node& wheel = engine::Node::Create(name, &chassis);
      wheel.SetLocalPosition({0, -0.25f, z});
      auto& collider = wheel.Add<engine::WheelCollider>();
      collider.SetRadius(0.26f);
      collider.SetSuspensionDistance(0.2f);
    }
    return root;
  }

  template <class T = Motorcycle>
  T& Make(engine::Vector3 position, int motorLevel = 1, const MotorcycleTemplate* row = nullptr) {
    return *Motorcycle::Create<T>(BuildVehicle(position), row ? *row : bike, motorLevel, *map);
  }
  MotorcycleHost& MakeHost(engine::Vector3 position, int motorLevel = 1, const MotorcycleTemplate* row = nullptr) {
    return *MotorcycleHost::Create(BuildVehicle(position), row ? *row : bike, motorLevel, *map, "", false);
  }
  // A rival stand-in: a plain motorcycle of the other team.
  Motorcycle& MakeRival(engine::Vector3 position, int motorLevel = 1, const MotorcycleTemplate* row = nullptr) {
    Motorcycle& rival = Make(position, motorLevel, row);
    rival.groupID = 1;
    return rival;
  }

  // A weapon of our own with the motions (and, when armed, the model) of the first shipped weapon of
  // its type; without a model the rider is unarmed.
  WeaponTemplate& Weapon(WeaponType type, WeaponFeatures feature, int atk, bool multiple = false, bool armed = true) {
    auto row = std::make_unique<WeaponAttributeTemplate>();
    row->ATK = atk;
    row->modelScale = 1;
    row->attackDistance = 4;
    row->attackTimes = 1;
    row->attackInterval = 0.5f;
    row->features_criticalPercen = 1;
    row->features_criticalValue = 2;
    row->features_absorbHP = 0.5f;
    row->features_revenge = 0.5f;
    row->features_robValue = 0.2f;
    auto weapon = std::make_unique<WeaponTemplate>();
    weapon->key = "test_weapon";
    weapon->type = type;
    weapon->features = feature;
    weapon->attackMultipleTargets = multiple;
    weapon->attackBufferTime = 0.2f;
    weapon->hitEffect = "hit_bullet";
    for (const WeaponTemplate* shipped : WeaponTemplate::Lis())
      if (shipped->type == type && !shipped->motionList.empty() && !shipped->prefabPath.empty()) {
        weapon->motionList = shipped->motionList;
        if (armed) weapon->prefabPath = shipped->prefabPath;
        break;
      }
    weapon->attributeList = {row.get()};
    weaponRows.push_back(std::move(row));
    weapons.push_back(std::move(weapon));
    return *weapons.back();
  }
  void Arm(Motorcycle& racer, const WeaponTemplate& weapon, int weaponLevel) {
    ASSERT_NE(racer.driver(), nullptr);
    racer.driver()->SetWeapon(weapon, weaponLevel);
  }

  // Whether the effect `name` ships; until it does, the lookup's warning is declared for the test that
  // plays it.
  static bool Shipped(const std::string& name) {
    return engine::Assets::Locate(HalvikUtils::GetTemplateAddress("Effect/ITO/" + name)) != nullptr;
  }
  static bool Effect(const std::string& name) {
    if (Shipped(name)) return true;
    testing_support::ExpectLog(engine::LogLevel::Warning, "ITO/" + name + ".prefab");
    return false;
  }

  const ConstantTemplate* constants = nullptr;
  GameWorldMap* map = nullptr;
  MotorcycleAttributeTemplate level;
  MotorcycleAttributeTemplate unlocked;
  MotorcycleTemplate bike;
  std::vector<std::unique_ptr<WeaponTemplate>> weapons;
  std::vector<std::unique_ptr<WeaponAttributeTemplate>> weaponRows;
};

}  // namespace halvik
