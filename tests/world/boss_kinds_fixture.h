#pragma once
// A boss-kind test scene: the motorcycle fixture's road and player vehicle, a small boss object with the
// node names every kind looks up, one phase row of our own, and a probe subclass of the kind under test
// that records each volley it plans, each shot it fires and each projectile effect it asks for. When
// asked, the probe hands out plain nodes as projectile effect objects, so the shots' physics set-up can
// be read without the shipped effects.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/world_tables.h"
#include "engine/fx/particle_system.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/physics/rigid_body.h"
#include "motorcycle_fixture.h"
#include "world/boss_beast.h"
#include "world/boss_car.h"
#include "world/boss_copter.h"
#include "world/boss_dragon.h"
#include "world/boss_drone.h"
#include "world/boss_fighter.h"
#include "world/boss_kinds.h"
#include "world/boss_projectiles.h"
#include "world/boss_tank.h"
#include "world/motorcycle_host.h"
#include "world/world_physics.h"

namespace halvik {

struct Volley {
  int planned = 0;  // what the kind's volley set-up returned
  int fired = 0;    // shots actually fired
};

// A projectile as its shot left it, before its first step.
struct ProjectileShot {
  std::string effect;
  std::string component;  // "Grenade", "BounceBomb", "Fireball1", "Fireball2", "Bullet", "AccBullet" or ""
  engine::Vector3 position;
  engine::Vector3 velocity;
  bool gravity = true;
  bool interpolated = false;
  int ATK = -1;
  const Boss* boss = nullptr;
  // The space its particles simulate in, and the node of a custom space with that node's position.
  engine::SimulationSpace space = engine::SimulationSpace::World;
  const engine::Node* spaceNode = nullptr;
  engine::Vector3 spaceNodePosition;
  bool spaceNodeUnparented = false;
  float bossZ = 0;
};

// What a probe saw, whatever its kind.
struct BossRecord {
  virtual ~BossRecord() = default;
  virtual Boss& boss() = 0;
  virtual BossKind& kind() = 0;
  // Near phases as with a stick weapon, without arming the player.
  virtual void AllowNearPhases() = 0;

  // Whether projectile effect objects are handed out; without them a shot builds no projectile.
  bool makeProjectiles = false;
  std::vector<Volley> volleys;
  // Per shot: the shot's aim (copter: its aim point; drone: both lines) and the player's position.
  std::vector<engine::Vector3> aims;
  std::vector<engine::Vector3> secondAims;
  std::vector<engine::Vector3> players;
  std::vector<std::string> projectileNames;
  std::vector<engine::Ref<engine::Node>> projectiles;
  // With makeProjectiles: each projectile as fired; it is then removed, so it never flies.
  std::vector<ProjectileShot> shots;

 protected:
  void Record(engine::Node& effect) {
    ProjectileShot shot;
    shot.effect = effect.name();
    shot.position = effect.position();
    shot.bossZ = boss().node().position().z;
    if (const auto* particles = effect.Get<engine::ParticleSystem>()) {
      shot.space = particles->simulationSpace();
      shot.spaceNode = particles->customSimulationSpace();
      if (shot.spaceNode) {
        shot.spaceNodePosition = shot.spaceNode->position();
        shot.spaceNodeUnparented = shot.spaceNode->parent() == nullptr;
      }
    }
    if (const engine::RigidBody* body = effect.Get<engine::RigidBody>()) {
      shot.velocity = body->velocity();
      shot.gravity = body->useGravity();
      shot.interpolated = body->interpolation() == engine::RigidBodyInterpolation::Interpolate;
    }
    auto take = [&](auto* projectile, const char* name) {
      if (!projectile || !shot.component.empty()) return;
      shot.component = name;
      shot.ATK = projectile->ATK;
      shot.boss = projectile->boss.get();
    };
    take(effect.Get<Grenade>(), "Grenade");
    take(effect.Get<BounceBomb>(), "BounceBomb");
    take(effect.Get<Fireball1>(), "Fireball1");
    take(effect.Get<Fireball2>(), "Fireball2");
    take(effect.Get<AccBullet>(), "AccBullet");
    take(effect.Get<Bullet>(), "Bullet");
    shots.push_back(shot);
    engine::Destroy(effect);
  }
};

template <class Kind>
class KindProbe : public Kind, public BossRecord {
 public:
  void Start(const BossTemplate& row) {
    this->mTemplate = &row;
    this->Init();
  }
  Boss& boss() override { return *this; }
  BossKind& kind() override { return *this; }
  void AllowNearPhases() override { this->isNeedNearHost = true; }

 protected:
  int BeginVolley() override {
    int planned = Kind::BeginVolley();
    volleys.push_back({planned, 0});
    return planned;
  }
  void Shoot() override {
    if (!volleys.empty()) ++volleys.back().fired;
    players.push_back(this->PlayerPosition());
    if constexpr (requires { this->NextAimPoint(); }) aims.push_back(this->NextAimPoint());
    if constexpr (requires { this->NextAimPoints(); }) {
      auto [first, second] = this->NextAimPoints();
      aims.push_back(first);
      secondAims.push_back(second);
    }
    std::size_t handedOut = projectiles.size();
    Kind::Shoot();
    if (projectiles.size() > handedOut)
      if (engine::Node* effect = projectiles.back().get()) Record(*effect);
  }
  engine::Node* PlayProjectileEffect(const std::string& name) override {
    projectileNames.push_back(name);
    if (!makeProjectiles) return nullptr;
    // An effect object with one particle system simulating in world space, as the effects are made.
    engine::Node& effect = engine::Node::Create(name);
    effect.Add<engine::ParticleSystem>().SetSimulationSpace(engine::SimulationSpace::World);
    engine::Destroy(effect, 5.0f);
    projectiles.emplace_back(&effect);
    return &effect;
  }
};

class BossKindsFixture : public MotorcycleFixture {
 protected:
  void SetUp() override {
    MotorcycleFixture::SetUp();
    SetupWorldPhysics();
    phase.key = "test_phase";
    phase.ATK = 7;
    phase.attackCD = 0.5f;
    phase.attackMinComb = 2;
    phase.attackMaxComb = 4;
    phase.attackCombInterval = 0.1f;
    phase.generateRocketInterval = 1000;
    phase.keepDistance = 20;
    phase.generateXueBaoPercentage = 0;
    phase.generateXueBaoInterval = 1000;
    phase.nearInterval = 1000;
    phase.nearDuration = 1;
    row.key = "test_boss";
    row.driveHeight = 1;
    row.halfRoadWidth = 2;
    row.maxHP = 1000000;
    row.attribute = &phase;
    row.attributeList = {&phase};
    // Strafing runs hit the player; it must live through them.
    level.maxHP = 1000000;
  }

  // The boss object: the base's three children and each kind's nodes (a cannon with its muzzle, a
  // body and wheels, the beast's root and head, the drone's pairs, the fighter's fire points).
  static engine::Node& BossObject() {
    engine::Node& boss = engine::Node::Create("boss");
    for (const char* name : {"attackTarget", "flyTextTarget", "trail", "wheel"}) engine::Node::Create(name, &boss);
    engine::Node& body = engine::Node::Create("body", &boss);
    engine::Node& root = engine::Node::Create("root", &boss);
    engine::Node& neck = engine::Node::Create("neck", &root);
    engine::Node::Create("LookAt", &neck).SetLocalPosition({0, 1, 0});
    engine::Node& cannon = engine::Node::Create("cannon", &body);
    engine::Node::Create("lunch", &cannon).SetLocalPosition({0, 0, 1});
    for (const char* side : {"1", "2"}) {
      engine::Node& gun = engine::Node::Create(std::string("cannon") + side, &body);
      engine::Node::Create(std::string("lunch") + side, &gun).SetLocalPosition({0, 0, 1});
      engine::Node::Create(std::string("hitdirection") + side, &body);
    }
    for (const char* point : {"c1", "c2", "c3", "c4"}) engine::Node::Create(point, &body);
    return boss;
  }

  template <class Kind>
  KindProbe<Kind>& MakeBoss(engine::Vector3 player = {0, 0, 0}, bool shoots = true) {
    auto& boss = BossObject().Add<KindProbe<Kind>>();
    boss.Start(row);
    player_ = &MakeHost(player);
    boss.SetTargetHost(*player_);
    if (shoots) ShotEffects<Kind>();
    return boss;
  }
  // The probe of kind `type`, with its shot effects declared when it `shoots` (the effects only: a strafing hit's "hit" is
  // declared by the tests that hit).
  BossRecord& MakeBoss(BossType type, engine::Vector3 player = {0, 0, 0}, bool shoots = true) {
    switch (type) {
      case BossType::beast: return MakeBoss<BossBeast>(player, shoots);
      case BossType::car: return MakeBoss<BossCar>(player, shoots);
      case BossType::copter: return MakeBoss<BossCopter>(player, shoots);
      case BossType::dragon: return MakeBoss<BossDragon>(player, shoots);
      case BossType::drone: return MakeBoss<BossDrone>(player, shoots);
      case BossType::fighter: return MakeBoss<BossFighter>(player, shoots);
      default: return MakeBoss<BossTank>(player, shoots);
    }
  }
  // Removes the boss and the player, for the next case of a table.
  void Finish(BossRecord& probe) {
    engine::Destroy(probe.boss().node());
    if (player_) engine::Destroy(player_->node());
    player_ = nullptr;
    Frames(1);
  }
  // Plays frames until the probe has fired `count` shots (at most `seconds` of game time).
  void UntilShots(const BossRecord& probe, std::size_t count, float seconds = 30) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60) && probe.players.size() < count; ++frame) Frames(1);
  }
  // Plays frames until the probe has planned `count` volleys (at most `seconds` of game time).
  void UntilVolleys(const BossRecord& probe, std::size_t count, float seconds = 30) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60) && probe.volleys.size() < count; ++frame) Frames(1);
  }

  // The effects each kind plays around its shots; declared when they do not ship yet.
  template <class Kind>
  static void ShotEffects() {
    if constexpr (std::is_same_v<Kind, BossBeast>) {
      Effect("boss03_fire");
    } else if constexpr (std::is_same_v<Kind, BossFighter>) {
      Effect("weapon15");
    } else {
      Effect("weapon11");
    }
    if constexpr (std::is_same_v<Kind, BossCopter> || std::is_same_v<Kind, BossDrone>) {
      Effect("saoshedandao");
      Effect("saoshedibiao");
    }
  }

  BossAttributeTemplate phase;
  BossTemplate row;
  MotorcycleHost* player_ = nullptr;
};

}  // namespace halvik
