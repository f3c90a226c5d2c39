// The bosses' content: every boss row's object template with the nodes and animators its kind looks up,
// placed the way the kinds and the road expect; the phase rows each kind can read; the rocket pickup
// and the heal pack with the trigger and nodes the player's side and the boss use; and every effect,
// sound, text and challenge background the boss code names, catalogued and loadable the way the code
// asks for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/config_tables.h"
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets.h"
#include "engine/fx/particle_system.h"
#include "engine/image/sprite.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "framework/sound_2d.h"
#include "world/heal_prop.h"
#include "world_fixture.h"

namespace halvik {

namespace {

constexpr int kRocketLayer = 16;
constexpr int kMotorLayer = 11;
constexpr int kVehicleLayer = 15;
// A motorcycle's hit box spans about 0.2 to 1 above the road; shots that fly level must pass there.
constexpr float kHitBoxLow = 0.2f;
constexpr float kHitBoxHigh = 1.0f;

class BossContentTest : public WorldFixture {
 protected:
  static engine::Node& Instantiate(const std::string& name) {
    auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(name));
    EXPECT_TRUE(tmpl) << name << " does not load";
    // An empty stand-in lets the checks that follow report what is missing.
    return tmpl ? engine::Templates::Instantiate(*tmpl) : engine::Node::Create(name);
  }
  static engine::Node* Child(engine::Node& parent, const std::string& name) {
    return HalvikUtils::FindNodeByName(&parent, name);
  }
  static engine::Node* Below(engine::Node& parent, const std::string& name) {
    return HalvikUtils::FindNodeInAllChildren(&parent, name);
  }
  // The node a path of child names leads to from `from`, or null.
  static engine::Node* AtPath(engine::Node& from, const std::string& path) {
    engine::Node* at = &from;
    std::stringstream parts(path);
    for (std::string name; at && std::getline(parts, name, '/');) at = Child(*at, name);
    return at;
  }
  // World box around everything the node and its children draw.
  static engine::Bounds Drawn(engine::Node& root) {
    std::vector<engine::MeshRenderer*> renderers = root.GetAllInChildren<engine::MeshRenderer>(true);
    EXPECT_FALSE(renderers.empty()) << root.name() << " draws nothing";
    engine::Bounds box = renderers.empty() ? engine::Bounds() : renderers.front()->bounds();
    for (engine::MeshRenderer* r : renderers) box.Encapsulate(r->bounds());
    return box;
  }
  static void AllNodes(engine::Node& from, std::vector<engine::Node*>& out) {
    out.push_back(&from);
    for (int i = 0; i < from.ChildCount(); ++i) AllNodes(*from.Child(i), out);
  }
  // `point` in the frame of `node`.
  static engine::Vector3 Local(const engine::Node& node, engine::Vector3 point) {
    return node.InverseTransformPoint(point);
  }
};

// What each kind looks up in its template: direct children of the boss node, nodes anywhere below it,
// and the muzzles that must sit on their cannons' barrels (along the cannon's +z, where the tracers fly).
struct KindNodes {
  BossType type;
  std::vector<std::string> children;
  std::vector<std::string> below;
  std::vector<std::pair<std::string, std::string>> muzzles;  // cannon, muzzle below it
  bool groundDriven;
};

const std::vector<KindNodes>& Kinds() {
  static const std::vector<KindNodes> kinds = {
      {BossType::beast, {"root"}, {"LookAt"}, {}, true},
      {BossType::car, {"body", "wheel"}, {"cannon", "lunch"}, {{"cannon", "lunch"}}, true},
      {BossType::tank, {"body", "wheel"}, {"cannon", "lunch"}, {{"cannon", "lunch"}}, true},
      {BossType::dragon, {"body", "wheel"}, {"cannon", "lunch"}, {{"cannon", "lunch"}}, true},
      {BossType::copter, {"body"}, {"cannon", "lunch"}, {{"cannon", "lunch"}}, false},
      {BossType::drone,
       {"body"},
       {"cannon1", "cannon2", "lunch1", "lunch2", "hitdirection1", "hitdirection2"},
       {{"cannon1", "lunch1"}, {"cannon2", "lunch2"}},
       false},
      {BossType::fighter, {"body"}, {"c1", "c2", "c3", "c4", "lunch"}, {}, false},
  };
  return kinds;
}

const KindNodes& KindOf(BossType type) {
  for (const KindNodes& kind : Kinds())
    if (kind.type == type) return kind;
  static const KindNodes none{BossType::None, {}, {}, {}, false};
  return none;
}

std::string KindName(BossType type) {
  static const std::map<BossType, std::string> names = {
      {BossType::beast, "beast"},   {BossType::car, "car"},         {BossType::copter, "copter"},
      {BossType::dragon, "dragon"}, {BossType::drone, "drone"},     {BossType::fighter, "fighter"},
      {BossType::tank, "tank"}};
  auto it = names.find(type);
  return it == names.end() ? "?" : it->second;
}

TEST_F(BossContentTest, EveryKindHasARowWhoseTemplateIsItsKindsModel) {
  std::set<BossType> kinds;
  for (const BossTemplate* row : BossTemplate::Lis()) {
    SCOPED_TRACE(row->key);
    kinds.insert(row->type);
    EXPECT_EQ(row->prefabPath, "Entities/Boss/boss_" + KindName(row->type));
    const engine::AssetLocation* location = engine::Assets::Locate(HalvikUtils::GetTemplateAddress(row->prefabPath));
    ASSERT_NE(location, nullptr) << "not catalogued";
    EXPECT_EQ(location->kind, "template");
  }
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(BossType::Quantity));
}

TEST_F(BossContentTest, EveryBossCarriesTheNodesItsKindLooksUpAndNoColliders) {
  for (const BossTemplate* row : BossTemplate::Lis()) {
    SCOPED_TRACE(row->key + " " + row->prefabPath);
    const KindNodes& kind = KindOf(row->type);
    ASSERT_NE(kind.type, BossType::None);
    engine::Node& boss = Instantiate(row->prefabPath);
    for (const char* name : {"attackTarget", "flyTextTarget", "trail"})
      EXPECT_NE(Child(boss, name), nullptr) << "no direct child " << name;
    for (const std::string& name : kind.children) EXPECT_NE(Child(boss, name), nullptr) << "no direct child " << name;
    for (const std::string& name : kind.below) EXPECT_NE(Below(boss, name), nullptr) << "nothing below named " << name;
    for (const auto& [cannonName, muzzleName] : kind.muzzles) {
      engine::Node* cannon = Below(boss, cannonName);
      ASSERT_NE(cannon, nullptr) << cannonName;
      engine::Node* muzzle = Below(*cannon, muzzleName);
      ASSERT_NE(muzzle, nullptr) << muzzleName << " is not on " << cannonName;
      engine::Vector3 p = Local(*cannon, muzzle->position());
      EXPECT_GT(p.z, 0.3f) << muzzleName << " is not out along " << cannonName << "'s barrel";
      EXPECT_LT(std::hypot(p.x, p.y), 0.5f * p.z) << muzzleName << " is off " << cannonName << "'s line";
    }
    std::vector<engine::Node*> nodes;
    AllNodes(boss, nodes);
    for (engine::Node* node : nodes) {
      EXPECT_EQ(node->Get<engine::Collider>(), nullptr) << node->name() << " collides: shots leave from inside it";
      EXPECT_NE(node->layer(), kMotorLayer) << node->name();
      EXPECT_NE(node->layer(), kVehicleLayer) << node->name();
    }
    engine::Destroy(boss);
  }
  Frames(1);
}

// The beast's code cross-fades its root animator to three states; the dragon's sets "Attack" and fires
// "Die" on the first animator below it; the rotors spin. Every animator's tracks name nodes that exist
// and leave alone the nodes the code poses every frame.
TEST_F(BossContentTest, AnimatorsHaveTheStatesAndParametersTheKindsUseAndSpareTheNodesTheCodeTurns) {
  const std::map<BossType, std::vector<std::string>> posedByCode = {
      {BossType::beast, {"root", "root/neck"}},          {BossType::car, {"body", "body/cannon"}},
      {BossType::tank, {"body", "body/cannon"}},         {BossType::dragon, {"body", "body/cannon", "wheel"}},
      {BossType::copter, {"body", "body/cannon"}},       {BossType::drone, {"body", "body/cannon1", "body/cannon2"}},
      {BossType::fighter, {"body"}}};
  for (const BossTemplate* row : BossTemplate::Lis()) {
    SCOPED_TRACE(row->prefabPath);
    engine::Node& boss = Instantiate(row->prefabPath);
    Frames(1);
    if (row->type == BossType::beast) {
      auto* animator = boss.Get<engine::Animator>();
      ASSERT_NE(animator, nullptr) << "the beast animates from its own node";
      ASSERT_NE(animator->controller(), nullptr);
      const engine::AnimatorLayer& layer = animator->controller()->layers().front();
      for (const char* state : {"attack01", "attack03", "dead"})
        EXPECT_GE(layer.FindState(engine::Animator::StringToHash(state)), 0) << state;
    }
    if (row->type == BossType::dragon) {
      auto* animator = boss.GetInChildren<engine::Animator>(true);
      ASSERT_NE(animator, nullptr);
      ASSERT_NE(animator->controller(), nullptr);
      const auto& parameters = animator->controller()->parameters();
      auto type = [&](const char* name) {
        int i = animator->controller()->FindParameter(engine::Animator::StringToHash(name));
        return i < 0 ? std::optional<engine::AnimatorParameterType>() : parameters[static_cast<std::size_t>(i)].type;
      };
      EXPECT_EQ(type("Attack"), engine::AnimatorParameterType::Bool);
      EXPECT_EQ(type("Die"), engine::AnimatorParameterType::Trigger);
      // The trigger ends in the state "dead".
      animator->SetTrigger("Die");
      Frames(30);
      EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("dead"));
    }
    for (engine::Animator* animator : boss.GetAllInChildren<engine::Animator>(true)) {
      ASSERT_NE(animator->controller(), nullptr) << animator->node().name();
      for (const std::string& path : animator->controller()->animatedPaths()) {
        engine::Node* target = AtPath(animator->node(), path);
        ASSERT_NE(target, nullptr) << "a track names the missing node " << path;
        for (const std::string& posed : posedByCode.at(row->type))
          EXPECT_NE(target, AtPath(boss, posed)) << path << " is turned by the code";
      }
    }
    engine::Destroy(boss);
  }
  Frames(1);
}

// Placed as the boss base places them, at their drive height in a lane: the ground bosses stand on the
// road, the flyers clear it, all fit beside a motorcycle on a road 15 wide, the cannons and heads rest
// turned back toward the player, and the dragon's and fighter's level shots leave where a motorcycle is.
TEST_F(BossContentTest, BossesStandAtTheirDriveHeightsAtASizeThatFitsTheRoadFacingThePlayer) {
  for (const BossTemplate* row : BossTemplate::Lis()) {
    SCOPED_TRACE(row->prefabPath);
    const KindNodes& kind = KindOf(row->type);
    engine::Node& boss = Instantiate(row->prefabPath);
    boss.SetPosition(engine::Vector3(-row->halfRoadWidth, row->driveHeight, 30));
    engine::Bounds box = Drawn(boss);
    if (kind.groundDriven) {
      EXPECT_NEAR(row->driveHeight, 0.0f, 1e-4f) << "a ground boss drives on the road";
      EXPECT_NEAR(box.min().y, 0.0f, 0.06f) << "its wheels or paws touch the road";
    } else {
      EXPECT_GT(box.min().y, 0.9f) << "a flyer clears a rider's head";
    }
    EXPECT_GT(box.size().x, 2.0f);
    EXPECT_LT(box.size().x, 7.5f);
    EXPECT_LT(box.size().z, 10.0f);
    EXPECT_GT(box.size().y, 1.0f);
    EXPECT_LT(std::fabs(box.center.x + row->halfRoadWidth), 1.0f) << "drawn off its lane";

    engine::Node* aim = Child(boss, "attackTarget");
    ASSERT_NE(aim, nullptr);
    EXPECT_TRUE(box.Contains(aim->position())) << "the rockets' aim point is outside the boss";
    engine::Node* text = Child(boss, "flyTextTarget");
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->position().y, aim->position().y);

    for (const auto& [cannonName, muzzleName] : kind.muzzles) {
      engine::Node* cannon = Below(boss, cannonName);
      ASSERT_NE(cannon, nullptr);
      EXPECT_LT(Below(*cannon, muzzleName)->position().z, cannon->position().z) << cannonName << " points away";
    }
    if (row->type == BossType::beast) {
      engine::Node* head = Below(boss, "LookAt");
      ASSERT_NE(head, nullptr);
      EXPECT_LT(head->position().z, boss.position().z - 1.0f) << "the beast's head is not toward the player";
    }
    if (row->type == BossType::dragon || row->type == BossType::fighter) {
      engine::Node* muzzle = Below(boss, "lunch");
      ASSERT_NE(muzzle, nullptr);
      // A flyer's body bobs by 0.5 either way, and a muzzle on it with it.
      engine::Node* body = Child(boss, "body");
      const float slack = body && !kind.groundDriven && Below(*body, "lunch") ? 0.5f : 0.0f;
      EXPECT_GT(muzzle->position().y - slack, kHitBoxLow - 0.4f) << "level shots pass under a motorcycle";
      EXPECT_LT(muzzle->position().y + slack, kHitBoxHigh + 0.6f) << "level shots pass over a motorcycle";
    }
    engine::Destroy(boss);
  }
  Frames(1);
}

// The validity each kind needs of its phase rows (how it reads the volley pair differs by kind), and
// rows that make sense as the fight goes on.
TEST_F(BossContentTest, EveryPhaseRowIsOneItsKindCanRead) {
  for (const BossTemplate* row : BossTemplate::Lis()) {
    SCOPED_TRACE(row->key);
    EXPECT_GT(row->maxHP, 0);
    EXPECT_GT(row->rocketDamagePercentage, 0.0f);
    EXPECT_LE(row->rocketDamagePercentage, 0.5f);
    EXPECT_GT(row->halfRoadWidth, 1.0f);
    EXPECT_LT(row->halfRoadWidth, 6.0f);
    ASSERT_FALSE(row->attributeList.empty());
    int lastATK = 0;
    for (const BossAttributeTemplate* phase : row->attributeList) {
      ASSERT_NE(phase, nullptr);
      SCOPED_TRACE(phase->key);
      switch (row->type) {
        case BossType::drone:  // shots per volley, spread over the waves
          EXPECT_GE(phase->attackMaxComb, 1);
          EXPECT_GE(phase->attackMinComb, phase->attackMaxComb);
          break;
        case BossType::dragon:  // shots, and the fireballs' speed
          EXPECT_GE(phase->attackMinComb, 1);
          EXPECT_GT(phase->attackMaxComb, 0);
          break;
        case BossType::fighter:  // shots, and the percent chance of a returning bullet
          EXPECT_GE(phase->attackMinComb, 1);
          EXPECT_GE(phase->attackMaxComb, 0);
          EXPECT_LE(phase->attackMaxComb, 100);
          break;
        default:  // the fewest and most shots of a volley
          EXPECT_GE(phase->attackMinComb, 1);
          EXPECT_GE(phase->attackMaxComb, phase->attackMinComb);
      }
      EXPECT_GT(phase->ATK, 0);
      EXPECT_GE(phase->ATK, lastATK) << "a later phase hits softer";
      lastATK = phase->ATK;
      EXPECT_GT(phase->attackCD, 0.0f);
      EXPECT_GT(phase->attackCombInterval, 0.0f);
      EXPECT_GT(phase->keepDistance, 5.0f);
      EXPECT_GT(phase->generateRocketInterval, 0.0f);
      EXPECT_GT(phase->xueBaoHealPercentage, 0.0f);
      EXPECT_LE(phase->xueBaoHealPercentage, 1.0f);
      EXPECT_GT(phase->generateXueBaoPercentage, 0.0f);
      EXPECT_LT(phase->generateXueBaoPercentage, 1.0f);
      EXPECT_GT(phase->generateXueBaoInterval, 0.0f);
      EXPECT_GT(phase->nearInterval, 0.0f);
      EXPECT_GT(phase->nearDuration, 0.0f);
    }
  }
}

// The rocket pickup: a trigger on the Rocket layer on its root (the player's vehicle reports the touched
// collider's node by layer), reaching the height of a motorcycle's hit box; "weaponRocket" for the rider,
// with the missile "warhead" on it, whose first child is left behind at the hit. The heal pack: a
// trigger on its root, where the boss adds the heal and the vehicle looks for it.
TEST_F(BossContentTest, TheRocketPickupAndTheHealPackCarryTheTriggersAndNodesTheirUsersLookUp) {
  struct Case {
    const char* name;
    std::optional<int> layer;
  };
  for (const Case& c : {Case{"Entities/Boss/rocket", kRocketLayer}, Case{"Entities/Boss/XueBao", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(engine::Assets::Locate(HalvikUtils::GetTemplateAddress(c.name)), nullptr);
    engine::Node& prop = Instantiate(c.name);
    auto* trigger = prop.Get<engine::Collider>();
    ASSERT_NE(trigger, nullptr) << "no collider on the root";
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_TRUE(trigger->enabled());
    if (c.layer) {
      EXPECT_EQ(prop.layer(), *c.layer);
    }
    engine::Bounds reach = trigger->bounds();
    EXPECT_LT(reach.min().y, kHitBoxLow + 0.3f);
    EXPECT_GT(reach.max().y, kHitBoxHigh);
    EXPECT_GE(reach.size().x, 2.0f) << "too narrow to drive through";
    EXPECT_EQ(prop.Get<engine::RigidBody>(), nullptr) << "the pickup stays where it is placed";
    Drawn(prop);
    engine::Destroy(prop);
  }

  // The race scene takes the launcher from the touched collider's node and the missile from the
  // launcher, each as a direct child.
  engine::Node& rocket = Instantiate("Entities/Boss/rocket");
  engine::Node* mount = Child(rocket, "weaponRocket");
  ASSERT_NE(mount, nullptr);
  engine::Node* warhead = Child(*mount, "warhead");
  ASSERT_NE(warhead, nullptr);
  ASSERT_GE(warhead->ChildCount(), 1);
  EXPECT_NE(warhead->GetInChildren<engine::MeshRenderer>(true), nullptr) << "the missile is not drawn";
  EXPECT_EQ(mount->GetInChildren<engine::Collider>(true), nullptr) << "the mounted rocket would collide";

  engine::Node& pack = Instantiate("Entities/Boss/XueBao");
  pack.Add<HealProp>().healPercentage = 0.25f;
  EXPECT_NE(pack.Get<engine::Collider>()->node().Get<HealProp>(), nullptr);
  Frames(1);
}

// Every effect the boss code plays by name, preloaded the way GameManager.PlayITOEffect finds it, and
// the rocket's trail also as an object template for PlayEffect.
TEST_F(BossContentTest, EveryEffectTheBossesTheirShotsAndPickupsPlayIsPreloaded) {
  Preload();
  std::set<std::string> names = {"boss03_fire",
                                 "grenade01",
                                 "grenade",
                                 "fireball",
                                 "weapon11",
                                 "weapon15",
                                 "saoshedandao",
                                 "saoshedibiao",
                                 "hit",
                                 "baozha",
                                 "baozha02",
                                 "daoju",
                                 "daoju_xuebao",
                                 "trail",
                                 "HuanPi/bulletBlue/PlasmaRed_Big_Projectile",
                                 "HuanPi/bulletBlue/PlasmaOceanBlue_Big_Projectile",
                                 "HuanPi/bulletBlue/hit/blue_Hit",
                                 "HuanPi/bulletBlue/hit/red_Hit"};
  std::set<std::string> phaseEffects;
  for (const BossAttributeTemplate* phase : BossAttributeTemplate::Lis())
    if (!phase->triggerEffect.empty()) phaseEffects.insert(phase->triggerEffect);
  names.insert(phaseEffects.begin(), phaseEffects.end());
  for (const std::string& name : names) {
    engine::Node* effect = GameManager::PlayITOEffect(name, nullptr, 1);
    ASSERT_NE(effect, nullptr) << name;
    if (name == "baozha" || name == "saoshedandao" || phaseEffects.contains(name)) continue;
    // The bosses' own effects draw their particles as soft dots, not squares.
    for (auto* particles : effect->GetAllInChildren<engine::ParticleSystemRenderer>(true)) {
      ASSERT_NE(particles->sharedMaterial(), nullptr) << name;
      EXPECT_NE(particles->sharedMaterial()->mainTexture(), nullptr) << name << "/" << particles->node().name();
    }
  }
  EXPECT_NE(GameManager::PlayEffect("trail", nullptr).GetInChildren<engine::ParticleSystem>(true), nullptr);
  Frames(1);
}

// The projectile components add their own collider to the grenades and fireballs; the plasma bullets
// bring theirs, with a rigid body that gravity leaves alone. Each shot's ball is drawn as big as the
// sphere it hits with, so a shot lands where it shows and hits what it seems to touch.
TEST_F(BossContentTest, ProjectileEffectsLeaveTheColliderToTheirComponentExceptThePlasmaBullets) {
  Preload();
  auto ballSize = [](engine::Node& shot) {
    engine::Node* ball = Child(shot, "ball");
    EXPECT_NE(ball, nullptr) << shot.name() << " has no ball";
    return ball && ball->Get<engine::MeshRenderer>() ? ball->Get<engine::MeshRenderer>()->bounds().size().x : 0.0f;
  };
  for (const char* name : {"grenade01", "grenade", "fireball"}) {
    engine::Node* shot = GameManager::PlayITOEffect(name, nullptr, 1);
    ASSERT_NE(shot, nullptr) << name;
    EXPECT_EQ(shot->GetInChildren<engine::Collider>(true), nullptr) << name;
    EXPECT_EQ(shot->GetInChildren<engine::RigidBody>(true), nullptr) << name;
    // The sphere the projectile component adds, at its default size.
    const float radius = shot->Add<engine::SphereCollider>().radius();
    EXPECT_NEAR(ballSize(*shot), 2 * radius, 0.05f) << name;
  }
  for (const char* name :
       {"HuanPi/bulletBlue/PlasmaRed_Big_Projectile", "HuanPi/bulletBlue/PlasmaOceanBlue_Big_Projectile"}) {
    engine::Node* bullet = GameManager::PlayITOEffect(name, nullptr, 1);
    ASSERT_NE(bullet, nullptr) << name;
    auto* collider = bullet->Get<engine::SphereCollider>();
    ASSERT_NE(collider, nullptr) << name;
    EXPECT_FALSE(collider->isTrigger()) << name << ": hits are reported as contacts";
    EXPECT_NEAR(ballSize(*bullet), 2 * collider->radius(), 0.05f) << name;
    auto* body = bullet->Get<engine::RigidBody>();
    ASSERT_NE(body, nullptr) << name;
    EXPECT_FALSE(body->useGravity()) << name;
    bullet->SetPosition(engine::Vector3(0, 5, 0));
    body->SetVelocity(engine::Vector3(0, 0, 12));
    Frames(30);
    EXPECT_NEAR(bullet->position().y, 5.0f, 1e-3f) << name << " falls";
    EXPECT_NEAR(bullet->position().z, 6.0f, 0.3f) << name << " does not keep its speed";
  }
  Frames(1);
}

TEST_F(BossContentTest, TheSoundsTextsAndChallengeBackgroundsTheBossesNameLoad) {
  for (const char* key : {"1001", "1003", "1028", "1029", "1030", "1036"}) {
    SCOPED_TRACE(key);
    const SoundTemplate* row = SoundTemplate::Tem(key);
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->ClipPath.size(), Sound2D::kClipPrefixLength);
    const engine::AssetLocation* clip = engine::Assets::Locate(row->ClipPath.substr(Sound2D::kClipPrefixLength));
    ASSERT_NE(clip, nullptr) << row->ClipPath;
    EXPECT_EQ(clip->kind, "audio");
  }
  // The flyers' engine runs as a loop, and the strafing sound is faded out at a volley's end.
  EXPECT_TRUE(SoundTemplate::Tem("1029")->IsLoop);
  EXPECT_TRUE(SoundTemplate::Tem("1030")->IsLoop);

  std::set<std::string> texts = {"@30008", "@120004"};
  for (const BossTemplate* row : BossTemplate::Lis()) texts.insert(row->bossNameId);
  for (const std::string& key : texts) {
    const StringTemplate* text = StringTemplate::Tem(key);
    ASSERT_NE(text, nullptr) << key;
    EXPECT_FALSE(text->text.empty()) << key;
  }

  std::set<std::string> backgrounds;
  for (const BossTemplate* row : BossTemplate::Lis()) {
    SCOPED_TRACE(row->challengeBossItemBgPath);
    EXPECT_TRUE(backgrounds.insert(row->challengeBossItemBgPath).second) << "shared by two bosses";
    const engine::AssetLocation* location = engine::Assets::Locate(row->challengeBossItemBgPath);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->kind, "sprite");
    auto sprite = engine::Assets::Load<engine::Sprite>(row->challengeBossItemBgPath);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->rect().width, sprite->rect().height) << "a row background is a wide banner";
  }
}

}  // namespace

}  // namespace halvik
