// The boss kinds' shots: the strafing runs' aim points, the projectiles each kind fires and the damage
// they carry, the dragon's alternating modes, the fighter's bullet colours, and strafing hits.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boss_kinds_fixture.h"
#include "engine/time.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

class BossKindShotsTest : public BossKindsFixture {};

TEST_F(BossKindShotsTest, ACopterRunWalksFromAheadOfThePlayerToBehindIt) {
  phase.attackMinComb = 4;
  phase.attackMaxComb = 4;
  auto& copter = MakeBoss<BossCopter>({1.5f, 0, 0});
  copter.boss().Play();
  UntilVolleys(copter, 2);
  ASSERT_GE(copter.aims.size(), 4u);
  const float ahead[] = {20, 14.25f, 8.5f, 2.75f};
  for (int shot = 0; shot < 4; ++shot) {
    SCOPED_TRACE(shot);
    EXPECT_NEAR(copter.aims[shot].z - copter.players[shot].z, ahead[shot], 1e-4f);
    EXPECT_NEAR(copter.aims[shot].x, 1.5f, 1e-3f);
    EXPECT_EQ(copter.aims[shot].y, 0);
  }
}

TEST_F(BossKindShotsTest, ADroneSweepsTwoLinesWaveByWaveFromThePlayersSide) {
  struct Case {
    float playerX;
    std::vector<float> offsets;  // first line's x minus the player's x, shot by shot over both waves
    float spacing;               // second line's x minus the first's
  };
  const std::vector<Case> cases = {
      {1, {3, 1.5f, 0, -1.5f, 0, 1.5f}, -4.5f},
      {-1, {-3, -1.5f, 0, 1.5f, 0, -1.5f}, 4.5f},
  };
  // Two waves of 3.
  phase.attackMinComb = 6;
  phase.attackMaxComb = 2;
  Effect("hit");  // each wave crosses the player
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playerX);
    auto& drone = MakeBoss<BossDrone>({c.playerX, 0, 0});
    drone.boss().Play();
    UntilVolleys(drone, 2);
    ASSERT_GE(drone.aims.size(), 6u);
    for (std::size_t shot = 0; shot < 6; ++shot) {
      SCOPED_TRACE(shot);
      EXPECT_NEAR(drone.aims[shot].x - c.playerX, c.offsets[shot], 1e-4f);
      EXPECT_NEAR(drone.aims[shot].z - drone.players[shot].z, 0.5f, 1e-4f);
      EXPECT_NEAR(drone.secondAims[shot].x - drone.aims[shot].x, c.spacing, 1e-4f);
      EXPECT_EQ(drone.secondAims[shot].z, drone.aims[shot].z);
    }
    Finish(drone);
  }
}

TEST_F(BossKindShotsTest, EachKindFiresItsProjectileWithItsDamage) {
  struct Case {
    BossType type;
    const char* effect;
    const char* component;
    int atk;  // with a phase ATK of 0: the boss's attack value is at least 1, the raw phase value is 0
  };
  const std::vector<Case> cases = {
      {BossType::beast, "grenade01", "Grenade", 1},
      {BossType::car, "grenade01", "Grenade", 1},
      {BossType::tank, "grenade", "BounceBomb", 1},
      {BossType::dragon, "fireball", "Fireball1", 0},
      {BossType::fighter, BossFighter::kBlueBullet, "Bullet", 0},
  };
  phase.ATK = 0;
  phase.attackMinComb = 2;
  phase.attackMaxComb = 2;  // also the dragon's speed and the fighter's red chance
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    BossRecord& probe = MakeBoss(c.type);
    probe.makeProjectiles = true;
    probe.boss().Play();
    UntilVolleys(probe, 2);
    ASSERT_FALSE(probe.shots.empty());
    const ProjectileShot& shot = probe.shots.front();
    EXPECT_EQ(shot.effect, c.effect);
    EXPECT_EQ(shot.component, c.component);
    EXPECT_EQ(shot.ATK, c.atk);
    EXPECT_EQ(shot.boss, &probe.boss());
    if (c.type == BossType::fighter) {
      EXPECT_EQ(shot.space, engine::SimulationSpace::World);
    } else {
      // The trail travels with the boss down the road, not with its weaving or its height.
      EXPECT_EQ(shot.space, engine::SimulationSpace::Custom);
      ASSERT_NE(shot.spaceNode, nullptr);
      EXPECT_NE(shot.spaceNode, &probe.boss().node());
      EXPECT_TRUE(shot.spaceNodeUnparented);
      EXPECT_EQ(shot.spaceNodePosition, engine::Vector3(0, 0, shot.bossZ));
    }
    Finish(probe);
  }
}

TEST_F(BossKindShotsTest, TheDragonAlternatesRollingAndCrossingFireballsAtItsSpeed) {
  phase.attackMinComb = 3;
  phase.attackMaxComb = 12;
  auto& dragon = MakeBoss<BossDragon>({1.5f, 0, 0});
  dragon.makeProjectiles = true;
  dragon.boss().Play();
  UntilVolleys(dragon, 4);
  ASSERT_GE(dragon.shots.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const ProjectileShot& shot = dragon.shots[i];
    bool rolling = (i / 3) % 2 == 0;  // volleys of 3: rolling, crossing, rolling
    EXPECT_EQ(shot.component, rolling ? "Fireball1" : "Fireball2");
    EXPECT_FALSE(shot.gravity);
    EXPECT_EQ(shot.interpolated, rolling);
    if (rolling) {
      EXPECT_NEAR(shot.position.x, 1.5f, 1e-4f);  // the player's line
      EXPECT_EQ(shot.velocity, engine::Vector3(0, 0, -12));
    } else {
      EXPECT_EQ(shot.position.x, 0);  // the road's centre
      EXPECT_EQ(std::fabs(shot.velocity.x), 12);
      EXPECT_EQ(shot.velocity.z, 0);
    }
  }
}

TEST_F(BossKindShotsTest, TheFightersRedBulletChanceIsItsAttackMaxComb) {
  struct Case {
    int chance;
    const char* effect;
    const char* component;
  };
  const std::vector<Case> cases = {
      {0, BossFighter::kBlueBullet, "Bullet"},
      {100, BossFighter::kRedBullet, "AccBullet"},
  };
  phase.attackMinComb = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    phase.attackMaxComb = c.chance;
    auto& fighter = MakeBoss<BossFighter>();
    fighter.makeProjectiles = true;
    fighter.boss().Play();
    UntilVolleys(fighter, 3);
    ASSERT_GE(fighter.shots.size(), 20u);
    for (const ProjectileShot& shot : fighter.shots) {
      EXPECT_EQ(shot.effect, c.effect);
      EXPECT_EQ(shot.component, c.component);
      EXPECT_EQ(shot.velocity, engine::Vector3(0, 0, 12));
      EXPECT_FALSE(shot.gravity);
      EXPECT_LE(std::fabs(shot.position.x), 6);
    }
    Finish(fighter);
  }
}

TEST_F(BossKindShotsTest, AStrafingShotHitsAVehicleOnItsAimPoint) {
  struct Case {
    float rivalX;
    bool hit;
  };
  // The copter's first shot aims 20 ahead of the player, on the player's line; its hit test looks 1
  // short of that.
  const std::vector<Case> cases = {{0, true}, {3, false}};
  phase.ATK = 9;
  phase.attackMinComb = 4;
  phase.attackMaxComb = 4;
  Effect("hit");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rivalX);
    auto& copter = MakeBoss<BossCopter>();
    Motorcycle& rival = MakeRival({c.rivalX, 0, 19});
    rival.Play();
    rival.isDrive = false;
    int hp = rival.HP;
    copter.boss().Play();
    UntilShots(copter, 4);
    ASSERT_EQ(copter.aims.size(), 4u);
    EXPECT_EQ(hp - rival.HP, c.hit ? 9 : 0);
    engine::Destroy(rival.node());
    Finish(copter);
  }
}

TEST_F(BossKindShotsTest, StrafingHitsOnAVehicleComeNoCloserThanTheKindsGap) {
  struct Case {
    BossType type;
    engine::Vector3 rival;  // where every shot's hit test lands: volleys of one shot never move the aim
    float gap;
  };
  const std::vector<Case> cases = {
      {BossType::copter, {0, 0, 19}, 0.25f},
      {BossType::drone, {3, 0, -0.5f}, 0.5f},
  };
  // A one-shot volley every 0.1 s, always at the same aim point.
  phase.attackCD = 0.1f;
  phase.attackMinComb = 1;
  phase.attackMaxComb = 1;
  Effect("hit");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    BossRecord& probe = MakeBoss(c.type);
    Motorcycle& rival = MakeRival(c.rival);
    rival.Play();
    rival.isDrive = false;
    probe.boss().Play();
    std::vector<double> hits;
    int hp = rival.HP;
    for (int frame = 0; frame < 150; ++frame) {
      Frames(1);
      if (rival.HP < hp) hits.push_back(engine::Time::time());
      hp = rival.HP;
    }
    ASSERT_GE(hits.size(), 3u);
    EXPECT_GT(probe.players.size(), 2 * hits.size()) << "shots without a hit between the hits";
    for (std::size_t i = 1; i < hits.size(); ++i) {
      EXPECT_GT(hits[i] - hits[i - 1], c.gap);
      EXPECT_LT(hits[i] - hits[i - 1], c.gap + 0.2) << "the next shot after the gap hits";
    }
    engine::Destroy(rival.node());
    Finish(probe);
  }
}

}  // namespace
}  // namespace halvik
