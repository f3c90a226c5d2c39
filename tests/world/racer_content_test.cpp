// The racers' content: the vehicle and weapon rows the shop and the race scene index, each with its own
// model, icon and thumbnail; the vehicles' physics rig resting on a road; the weapons' trail and muzzle
// nodes; and every effect, tyre trace, stamp brush and animator the rows and the racer code name,
// catalogued and loadable the way the code asks for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets.h"
#include "engine/fx/line_renderer.h"
#include "engine/image/texture2d.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "framework/resource_collector.h"
#include "world/map_unit_kinds.h"
#include "world/melee_weapon_trail.h"
#include "world_fixture.h"

namespace halvik {

namespace {

class RacerContentTest : public WorldFixture {
 protected:
  static const MainTemplate& Main() { return *MainTemplate::Lis().front(); }

  static engine::Node& Instantiate(const std::string& name) {
    auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(name));
    EXPECT_TRUE(tmpl) << name << " does not load";
    return engine::Templates::Instantiate(*tmpl);
  }

  // A wide flat road whose top is at y = 0, beginning at z = 0 like a level's first segment.
  static void Road() {
    engine::Node& road = engine::Node::Create("road");
    road.SetLayer(10);
    road.SetPosition(engine::Vector3(0, -0.5f, 100));
    road.Add<engine::BoxCollider>().SetSize(engine::Vector3(200, 1, 200));
  }
};

TEST_F(RacerContentTest, TheShopsReachEveryFixedIndexWithEveryKindAndOneModelPerRow) {
  const MainTemplate& main = Main();
  // The gift (10, 7), the early trial (13, 23) and the scheduled pairs (20 to 22, 24 to 26).
  ASSERT_GE(main.Shop_MotorcycleList.size(), 23u);
  ASSERT_GE(main.Shop_WeaponList.size(), 27u);
  for (std::size_t index : {10u, 13u, 20u, 21u, 22u}) {
    const MotorcycleTemplate* motor = main.Shop_MotorcycleList[index];
    ASSERT_NE(motor, nullptr) << index;
    EXPECT_FALSE(motor->activityGet) << "vehicle " << index << " is lent or given, so the shop sells it";
    EXPECT_GE(motor->quality->level, 3) << "vehicle " << index << " is a showcase";
  }
  for (std::size_t index : {7u, 23u, 24u, 25u, 26u}) {
    const WeaponTemplate* weapon = main.Shop_WeaponList[index];
    ASSERT_NE(weapon, nullptr) << index;
    EXPECT_FALSE(weapon->activityGet) << "weapon " << index;
    EXPECT_GE(weapon->quality->level, 3) << "weapon " << index;
  }

  std::set<VehicleType> types;
  std::set<std::string> models, icons, thumbnails;
  for (const MotorcycleTemplate* motor : main.Shop_MotorcycleList) {
    types.insert(motor->type);
    EXPECT_TRUE(models.insert(motor->prefabPath).second) << motor->key << " shares its model";
    EXPECT_TRUE(icons.insert(motor->icon).second) << motor->key << " shares its icon";
    EXPECT_TRUE(thumbnails.insert(motor->thumbnail).second) << motor->key << " shares its thumbnail";
  }
  EXPECT_EQ(types.size(), static_cast<std::size_t>(VehicleType::Quantity));
  std::set<WeaponType> kinds;
  int multiSticks = 0;
  for (const WeaponTemplate* weapon : main.Shop_WeaponList) {
    kinds.insert(weapon->type);
    if (weapon->type == WeaponType::stick && weapon->attackMultipleTargets) ++multiSticks;
    EXPECT_TRUE(models.insert(weapon->prefabPath).second) << weapon->key << " shares its model";
    EXPECT_TRUE(icons.insert(weapon->icon).second) << weapon->key << " shares its icon";
  }
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(WeaponType::Quantity));
  EXPECT_GE(multiSticks, 2);
}

// Upgrades always help, and a better tier starts higher than a lower one of the same kind.
TEST_F(RacerContentTest, LevelsAndTiersRiseTogether) {
  std::map<std::pair<VehicleType, int>, int> motorStart;
  for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
    const auto& levels = motor->attributeList;
    EXPECT_EQ(static_cast<int>(levels.size()), motor->quality->level + 4) << motor->key;
    for (std::size_t i = 1; i < levels.size(); ++i) {
      EXPECT_GT(levels[i]->refValue, levels[i - 1]->refValue) << motor->key;
      EXPECT_GT(levels[i]->maxHP, levels[i - 1]->maxHP) << motor->key;
      EXPECT_GE(levels[i]->mcf_max_rpm, levels[i - 1]->mcf_max_rpm) << motor->key;
    }
    for (const MotorcycleAttributeTemplate* level : levels) {
      EXPECT_GT(level->mcf_accelerate_max_rpm, level->mcf_max_rpm) << motor->key;
      EXPECT_GT(level->mcf_max_rpm, level->mcf_idle_drive_rpm) << motor->key;
    }
    motorStart[{motor->type, motor->quality->level}] = levels.front()->refValue;
  }
  for (const auto& [kindAndTier, start] : motorStart) {
    auto lower = motorStart.find({kindAndTier.first, kindAndTier.second - 1});
    if (lower != motorStart.end()) {
      EXPECT_GT(start, lower->second) << "vehicle tier " << kindAndTier.second;
    }
  }
  for (const WeaponTemplate* weapon : WeaponTemplate::Lis()) {
    const auto& levels = weapon->attributeList;
    EXPECT_EQ(static_cast<int>(levels.size()), weapon->quality->level + 4) << weapon->key;
    for (std::size_t i = 1; i < levels.size(); ++i) {
      EXPECT_GT(levels[i]->ATK, levels[i - 1]->ATK) << weapon->key;
      EXPECT_LE(levels[i]->attackInterval, levels[i - 1]->attackInterval) << weapon->key;
    }
    // Guns reach far, sticks strike near.
    if (weapon->type == WeaponType::gun) {
      EXPECT_GE(levels.front()->attackDistance, 10.0f) << weapon->key;
    } else {
      EXPECT_LE(levels.front()->attackDistance, 7.0f) << weapon->key;
    }
  }
}

TEST_F(RacerContentTest, EveryRowsModelIconThumbnailAndRiderAnimatorLoad) {
  for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
    SCOPED_TRACE(motor->key);
    EXPECT_NE(engine::Assets::Locate(HalvikUtils::GetTemplateAddress(motor->prefabPath)), nullptr);
    engine::Destroy(Instantiate(motor->prefabPath));
    EXPECT_NE(PanexAtlas::GetSprite(motor->icon), nullptr) << motor->icon;
    EXPECT_NE(PanexAtlas::GetSprite(motor->thumbnail), nullptr) << motor->thumbnail;
    EXPECT_NE(engine::Assets::Load<engine::AnimatorController>(HalvikUtils::GetMovedAddress(motor->animatorPath)),
              nullptr)
        << motor->animatorPath;
  }
  for (const WeaponTemplate* weapon : WeaponTemplate::Lis()) {
    SCOPED_TRACE(weapon->key);
    if (!weapon->prefabPath.empty()) engine::Destroy(Instantiate(weapon->prefabPath));
    EXPECT_NE(PanexAtlas::GetSprite(weapon->icon), nullptr) << weapon->icon;
  }
  Frames(1);
}

// The rig the vehicle code binds: wheel colliders on the Wheel layer under a rotation-locked body, the
// chassis's direct child "body" as the hit box, a disabled wreck collider on the chassis. Dropped on the
// start line, where the road begins, it settles on both wheels with its hit box clear of the ground,
// also with a kart's chassis where its engine bounce puts it (the bounce sets the local position from
// zero, which at rest is zero).
TEST_F(RacerContentTest, EveryVehicleRestsOnItsWheelCollidersWithItsHitBoxClearOfTheRoad) {
  Road();
  std::set<std::string> done;
  for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
    if (!done.insert(motor->prefabPath).second) continue;
    SCOPED_TRACE(motor->prefabPath);
    engine::Node& vehicle = Instantiate(motor->prefabPath);
    vehicle.SetPosition(engine::Vector3(0, 0.3f, 0));
    auto* body = vehicle.Get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->mass(), 0.0f);
    EXPECT_TRUE(body->freezeRotation());
    engine::Node* chassis = HalvikUtils::FindNodeByName(&vehicle, "chassis");
    ASSERT_NE(chassis, nullptr);
    engine::Node* hit = nullptr;
    for (int i = 0; i < chassis->ChildCount(); ++i)
      if (chassis->Child(i)->name() == "body") hit = chassis->Child(i);
    ASSERT_NE(hit, nullptr) << "no direct child body";
    auto* hitBox = hit->Get<engine::BoxCollider>();
    ASSERT_NE(hitBox, nullptr);
    EXPECT_TRUE(hitBox->enabled());
    EXPECT_FALSE(hitBox->isTrigger());
    auto* wreck = chassis->Get<engine::Collider>();
    ASSERT_NE(wreck, nullptr) << "no wreck collider on the chassis";
    EXPECT_FALSE(wreck->enabled());
    std::vector<engine::WheelCollider*> wheels;
    for (const char* name : {"rearwheelCollider", "frontwheelCollider"}) {
      engine::Node* node = HalvikUtils::FindNodeByName(&vehicle, name);
      ASSERT_NE(node, nullptr) << name;
      EXPECT_EQ(node->layer(), 9) << name;
      auto* wheel = node->Get<engine::WheelCollider>();
      ASSERT_NE(wheel, nullptr) << name;
      EXPECT_GT(wheel->radius(), 0.1f);
      EXPECT_GT(wheel->suspensionDistance(), 0.0f);
      wheels.push_back(wheel);
    }
    std::vector<std::string> wheelNodes = {"frontwheel", "rearwheel"};
    if (motor->type == VehicleType::kart) wheelNodes.insert(wheelNodes.end(), {"frontwheel_R", "rearwheel_R"});
    for (const std::string& name : wheelNodes) EXPECT_NE(HalvikUtils::FindNodeByName(&vehicle, name), nullptr) << name;

    if (motor->type == VehicleType::kart) chassis->SetLocalPosition(engine::Vector3::zero);
    Frames(90);
    for (engine::WheelCollider* wheel : wheels) EXPECT_TRUE(wheel->isGrounded()) << wheel->node().name();
    EXPECT_NEAR(vehicle.position().y, 0.0f, 0.05f) << "the wheels hold the vehicle at the road";
    EXPECT_LT(std::fabs(body->velocity().y), 0.05f);
    EXPECT_GT(hitBox->bounds().min().y, 0.08f) << "the hit box drags on the road";
    engine::Destroy(vehicle);
    Frames(1);
  }
}

// A landing off a jump comes down at about 25 m/s, faster than the suspension can stop in its travel:
// the hit box then meets the road, and it must do so while the wheel colliders' rays still start above
// the road, or the vehicle stays sunk on its hit box with its wheels under the surface for good.
TEST_F(RacerContentTest, EveryVehicleLandingHardFromAJumpComesBackOntoItsWheels) {
  Road();
  std::set<std::string> done;
  for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
    if (!done.insert(motor->prefabPath).second) continue;
    SCOPED_TRACE(motor->prefabPath);
    engine::Node& vehicle = Instantiate(motor->prefabPath);
    vehicle.SetPosition(engine::Vector3(0, 0.4f, 5));
    auto* body = vehicle.Get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    body->SetVelocity(engine::Vector3(0, -25, 0));
    Frames(120);
    for (const char* name : {"rearwheelCollider", "frontwheelCollider"}) {
      engine::Node* node = HalvikUtils::FindNodeByName(&vehicle, name);
      ASSERT_NE(node, nullptr) << name;
      EXPECT_TRUE(node->Get<engine::WheelCollider>()->isGrounded()) << name;
    }
    EXPECT_NEAR(vehicle.position().y, 0.0f, 0.05f) << "back on its wheels at the road";
    engine::Destroy(vehicle);
    Frames(1);
  }
}

TEST_F(RacerContentTest, HorsesGallopOnFeetThatTouchTheRoadAndPlanesSpinTheirAnimator) {
  std::set<std::string> done;
  for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
    if (motor->type != VehicleType::horse && motor->type != VehicleType::plane) continue;
    if (!done.insert(motor->prefabPath).second) continue;
    SCOPED_TRACE(motor->prefabPath);
    engine::Node& vehicle = Instantiate(motor->prefabPath);
    Frames(1);
    if (motor->type == VehicleType::plane) {
      auto* animator = vehicle.GetInChildren<engine::Animator>();
      ASSERT_NE(animator, nullptr);
      ASSERT_NE(animator->controller(), nullptr);
      EXPECT_GE(animator->controller()->FindParameter(engine::Animator::StringToHash("Jumping")), 0);
      engine::Destroy(vehicle);
      continue;
    }
    auto* animator = vehicle.Get<engine::Animator>();
    ASSERT_NE(animator, nullptr) << "a horse animates itself";
    ASSERT_NE(animator->controller(), nullptr);
    for (const char* parameter : {"TurnValue", "Running", "Jumping", "Speed"})
      EXPECT_GE(animator->controller()->FindParameter(engine::Animator::StringToHash(parameter)), 0) << parameter;
    // The race stamps a hoof mark when a foot is below 0.03 (the vehicle's root on the road at 0).
    std::vector<engine::Node*> feet;
    for (const char* name : {"frontFeet_L", "frontFeet_R", "rearFeet_L", "rearFeet_R"})
      feet.push_back(HalvikUtils::FindNodeInAllChildren(&vehicle, name));
    ASSERT_EQ(std::count(feet.begin(), feet.end(), nullptr), 0);
    auto height = [&vehicle](const engine::Node* foot) { return foot->position().y - vehicle.position().y; };
    for (engine::Node* foot : feet) EXPECT_LT(height(foot), 0.03f) << "standing: " << foot->name();
    animator->SetBool("Running", true);
    std::vector<float> low(4, 1e9f), high(4, -1e9f);
    for (int frame = 0; frame < 60; ++frame) {
      Frames(1);
      for (std::size_t i = 0; i < feet.size(); ++i) {
        low[i] = std::min(low[i], height(feet[i]));
        high[i] = std::max(high[i], height(feet[i]));
      }
    }
    for (std::size_t i = 0; i < feet.size(); ++i) {
      EXPECT_LT(low[i], 0.03f) << feet[i]->name() << " never touches down";
      EXPECT_GT(high[i], 0.05f) << feet[i]->name() << " never lifts";
    }
    engine::Destroy(vehicle);
  }
  Frames(1);
  EXPECT_FALSE(done.empty());
}

// Sticks swing a ribbon between a base and a tip further out along the weapon; guns restart a muzzle
// flash "fire" (inactive until a shot) whose child "saoshe" is where the tracer leaves from.
TEST_F(RacerContentTest, SticksCarryATrailAndGunsAMuzzle) {
  for (const WeaponTemplate* weapon : WeaponTemplate::Lis()) {
    if (weapon->prefabPath.empty()) continue;
    SCOPED_TRACE(weapon->prefabPath);
    engine::Node& model = Instantiate(weapon->prefabPath);
    engine::Node* trailNode = HalvikUtils::FindNodeByName(&model, "trail");
    engine::Node* fire = nullptr;
    for (int i = 0; i < model.ChildCount(); ++i)
      if (model.Child(i)->name() == "fire") fire = model.Child(i);
    if (weapon->type == WeaponType::stick) {
      ASSERT_NE(trailNode, nullptr);
      auto* trail = trailNode->Get<MeleeWeaponTrail>();
      ASSERT_NE(trail, nullptr);
      ASSERT_TRUE(trail->base && trail->tip);
      EXPECT_FALSE(trail->Emit()) << "the rider switches it on for each swing";
      EXPECT_GT(trail->tip->position().z - trail->base->position().z, 0.3f);
      EXPECT_EQ(fire, nullptr);
    } else {
      EXPECT_EQ(trailNode, nullptr);
      ASSERT_NE(fire, nullptr);
      EXPECT_FALSE(fire->activeSelf());
      bool muzzle = false;
      for (int i = 0; i < fire->ChildCount(); ++i) muzzle = muzzle || fire->Child(i)->name() == "saoshe";
      EXPECT_TRUE(muzzle);
    }
    engine::Destroy(model);
  }
  Frames(1);
}

// Every effect played through the preloaded dictionary is there after the preload, under the name or
// address its caller passes.
TEST_F(RacerContentTest, EveryEffectTheRacersPlayIsPreloaded) {
  Preload();
  std::set<std::string> names = {"wudi", "shieldrotating", "shieldbroken", "SmokeDarkSoftTrail", "pengzhuang01",
                                 "saoshedandao", "baozha"};
  for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
    names.insert(motor->accelerateEffect);
    if (motor->capacity == MotorCapacity::acc) names.insert(motor->accelerateEffect + "_acc");
    names.insert(motor->trailEffect);
  }
  for (const WeaponTemplate* weapon : WeaponTemplate::Lis()) {
    if (!weapon->attackEffect.empty()) names.insert(weapon->attackEffect);
    names.insert(weapon->hitEffect);
  }
  for (const ThemeTemplate* theme : ThemeTemplate::Lis()) names.insert(theme->defaultTireEffect);
  for (const engine::AssetLocation& location : engine::Assets::WithLabel("element", "template")) {
    if (location.path.find("/SlowZone/") == std::string::npos) continue;
    engine::Node& zone = engine::Templates::Instantiate(*engine::Assets::Load<engine::ObjectTemplate>(location.address));
    ASSERT_NE(zone.Get<MapUnitSlowZone>(), nullptr) << location.address;
    names.insert(zone.Get<MapUnitSlowZone>()->ITOEffectName);
    engine::Destroy(zone);
  }
  names.erase("");
  for (const std::string& name : names) EXPECT_NE(GameManager::PlayITOEffect(name, nullptr, 1), nullptr) << name;
  GameManager::PlayEffect("Explode", nullptr);
  Frames(1);
}

// The traces are line templates loaded by resource path; the brushes are textures under "Brush/", which
// the stamp map puts in front of a row's brush name.
TEST_F(RacerContentTest, TyreTracesAndStampBrushesLoadByThePathsTheirLoadersBuild) {
  std::set<std::string> traces, brushes;
  for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
    if (!motor->tireTrace.empty()) traces.insert(motor->tireTrace);
    if (motor->type != VehicleType::horse && motor->type != VehicleType::plane) {
      EXPECT_FALSE(motor->tireTrace.empty()) << motor->key << " leaves no trace";
    }
    ASSERT_FALSE(motor->stampBrush.empty()) << motor->key;
    EXPECT_GT(motor->stampSize, 0) << motor->key;
    brushes.insert(motor->stampBrush);
  }
  for (const std::string& trace : traces) {
    SCOPED_TRACE(trace);
    engine::Node& line = HalvikUtils::Instantiate(trace);
    auto* renderer = line.Get<engine::LineRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->useWorldSpace) << "points are added at world contact points";
    EXPECT_GT(renderer->startWidth, 0.0f);
    engine::Destroy(line);
  }
  for (const std::string& brush : brushes) {
    SCOPED_TRACE(brush);
    auto texture = engine::Assets::Load<engine::Texture2D>("Brush/" + brush);
    ASSERT_NE(texture, nullptr);
    float peak = 0.0f;
    for (int y = 0; y < texture->height(); ++y)
      for (int x = 0; x < texture->width(); ++x) peak = std::max(peak, texture->GetPixel(x, y).a);
    EXPECT_GT(peak, 0.5f) << "an empty mark";
  }
  Frames(1);
}

}  // namespace

}  // namespace halvik
