#pragma once
// A rider made from the shipped rider template on a stand-in chassis, with weapon rows the test writes
// itself (so the cases do not move when the content is rebalanced) and a target that records nothing
// but can die.

#include <memory>
#include <string>
#include <vector>

#include "data/equipment_tables.h"
#include "engine/anim/animator.h"
#include "engine/node.h"
#include "framework/resource_collector.h"
#include "world/attack_target.h"
#include "world/driver.h"
#include "world_fixture.h"

namespace halvik {

class TargetDouble final : public engine::Component, public IAttackTarget {
 public:
  bool living = true;
  engine::Ref<engine::Node> aim;

  engine::Node* transform() override { return &node(); }
  engine::Node* gameObject() override { return &node(); }
  void BeAttacked(Motorcycle&, engine::Vector3, int) override {}
  bool CanBeAttacked(Motorcycle&) override { return living; }
  engine::Vector3 GetGunAttackPosition() override { return aim->position(); }
  engine::Node* GetIKTarget() override { return aim.get(); }
  bool alive() override { return living; }

  static TargetDouble& Make(engine::Vector3 position) {
    engine::Node& root = engine::Node::Create("Target");
    root.SetPosition(position);
    engine::Node& torso = engine::Node::Create("torso", &root);
    torso.SetLocalPosition({0, 1.2f, 0});
    auto& target = root.Add<TargetDouble>();
    target.aim = &torso;
    return target;
  }
};

class DriverFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    chassis = &engine::Node::Create("chassis");
    driver = Driver::Create(*chassis, "SkinMesh", engine::Vector3::zero);
    ASSERT_NE(driver, nullptr);
    const MotorcycleTemplate* vehicle = MotorcycleTemplate::Lis().front();
    driver->mainAnimator()->SetController(ResourceCollector::GetAnimator(vehicle->animatorPath));
    Frames(1);
  }

  // A weapon row of this test: `picks` are the motion rows it chooses from.
  WeaponTemplate& MakeWeapon(WeaponType type, std::string prefabPath, std::vector<const WeaponMotionTemplate*> picks) {
    auto& row = *weapons.emplace_back(std::make_unique<WeaponTemplate>());
    row.key = "test" + std::to_string(weapons.size());
    row.type = type;
    row.prefabPath = std::move(prefabPath);
    row.motionList = std::move(picks);
    row.motion = row.motionList.empty() ? nullptr : row.motionList.front();
    return row;
  }
  WeaponMotionTemplate& MakeMotion(std::string key, float delay, bool mirror = false, bool weaponMirror = false) {
    auto& row = *motions.emplace_back(std::make_unique<WeaponMotionTemplate>());
    row.key = std::move(key);
    row.attackTriggerDelay = delay;
    row.mirror = mirror;
    row.weaponMirror = weaponMirror;
    return row;
  }
  WeaponAttributeTemplate& MakeAttribute(int atk) {
    auto& row = *attributes.emplace_back(std::make_unique<WeaponAttributeTemplate>());
    row.ATK = atk;
    row.modelScale = 1;
    row.attackDistance = 3;
    row.attackTimes = 1;
    row.attackInterval = 1;
    return row;
  }
  // The model of the first shipped weapon of `type` that has one.
  static std::string ShippedModel(WeaponType type) {
    for (const WeaponTemplate* row : WeaponTemplate::Lis())
      if (row->type == type && !row->prefabPath.empty()) return row->prefabPath;
    return {};
  }
  // Runs frames until `done` holds, at most `limit` of them.
  template <class F>
  void FramesUntil(F done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
  }
  bool InState(std::string_view state) const {
    return driver->mainAnimator()->GetCurrentAnimatorStateInfo(0).IsName(state);
  }

  engine::Node* chassis = nullptr;
  Driver* driver = nullptr;
  std::vector<std::unique_ptr<WeaponTemplate>> weapons;
  std::vector<std::unique_ptr<WeaponMotionTemplate>> motions;
  std::vector<std::unique_ptr<WeaponAttributeTemplate>> attributes;
};

}  // namespace halvik
