// The race scene's reactions to scripted world events, as one table: what each event counts, pays,
// shakes, sounds and reports as a death; then the combo banner's rows and the revenge banner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "race/revenge_banner.h"
#include "race/race_flow_fixture.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"

namespace halvik {
namespace {

using Access = GameSceneTestAccess;

// Shaking reads the tween on the camera shake node, so it tells whether a shake is still running,
// not whether one was ever asked for. Call it soon after the event, before the tween ends.
class RaceReactionsTest : public RaceFlowFixture {
 protected:
  // The camera shake runs (a Medium or Heavy shake; a Light one is a haptic pulse only).
  static bool Shaking(GameScene& game) { return engine::Tween::IsTweening(*game.vvShakeCamera()); }
};

// References into one running race, handed to a row when it fires. The table is built without a
// race, so its lambdas capture nothing and reach the host and rival through here.
struct Scene {
  GameScene& game;
  MotorcycleHost& host;
  MotorcycleAI& rival;
};

// One row fires its event through the scene's handler or the static event, then lists the expected
// outcome. The kill counts are compared as totals since the start of the race, the gems as a
// difference.
struct ReactionCase {
  const char* name;
  std::function<void(Scene&)> fire;
  int kills;
  int vehicleKills;
  int gems;
  // The death reported ("" for none) and whether the camera shakes.
  const char* death;
  bool shakes;
  // Keys that must have sounded. A single key must sound exactly once, several keys at least once
  // each, and an empty list checks nothing about sounds.
  std::vector<std::string> sounds;
};

engine::Collider& HostCollider(MotorcycleHost& host) { return *host.node().GetInChildren<engine::Collider>(); }

// Carries the three fields a real contact of the motorcycle would bring, so an event can be
// invoked without running physics.
engine::Collision HostCollision(MotorcycleHost& host) {
  engine::Collision collision;
  collision.collider = &HostCollider(host);
  collision.rigidBody = host.mainRigidbody();
  collision.node = &host.node();
  return collision;
}

// The events are invoked directly and no damage is dealt here, so the HP given is what the handler
// finds after the hit: 0 reads as destroyed, 50 as surviving.
MapUnitVehicle& RoadVehicle(int hp) {
  auto& vehicle = engine::Node::Create("car").Add<MapUnitVehicle>();
  vehicle.HP = hp;
  return vehicle;
}

const std::vector<ReactionCase>& Cases() {
  static const std::vector<ReactionCase> cases{
      {"rival_hit_survives", [](Scene& s) { Access::AIBeAttacked(s.game, &s.rival, &s.host, 0); }, 0, 0, 0, "",
       true, {}},
      {"rival_killed_no_revenge_no_shake",
       [](Scene& s) {
         // The handler only learns of a kill from the HP, so it is zeroed first. With the HP left
         // alone, the same call in the row above counts no kill.
         s.rival.HP = 0;
         Access::AIBeAttacked(s.game, &s.rival, &s.host, 0);
       },
       1, 0, 0, "", false, {"1201"}},
      {"second_kill_takes_the_second_row",
       [](Scene& s) {
         s.rival.HP = 0;
         Access::AIBeAttacked(s.game, &s.rival, &s.host, 0);
         // Reporting the same dead rival again counts as a second kill, which moves the streak
         // from the sound 1201 to 1202.
         Access::AIBeAttacked(s.game, &s.rival, &s.host, 2);
       },
       2, 0, 0, "", false, {"1201", "1202"}},
      {"revenge_kill_shakes",
       [](Scene& s) {
         // Both the marked rival and the flag are set before the kill. They are the only
         // difference from the plain kill row, and they turn the expected shake from false to
         // true.
         s.game.lastRevengedMotorcycle = &s.rival;
         GameManager::SetNeedRevenge(true);
         s.rival.HP = 0;
         Access::AIBeAttacked(s.game, &s.rival, &s.host, 0);
       },
       1, 0, 0, "", true, {"1201"}},
      {"host_hit_survives", [](Scene& s) { Access::HostBeAttacked(s.game, &s.host, &s.rival, 1); }, 0, 0, 0, "", true,
       {}},
      {"host_killed_by_rival",
       [](Scene& s) {
         s.host.HP = 0;
         Access::HostBeAttacked(s.game, &s.host, &s.rival, 1);
       },
       0, 0, 0, "AI", true, {}},
      {"rammed_hard", [](Scene& s) { Access::HitAI(s.game, 150); }, 0, 0, 0, "", true, {"1004"}},
      {"rammed_softly_pulses_only", [](Scene& s) { Access::HitAI(s.game, 50); }, 0, 0, 0, "", false, {"1004"}},
      {"obstacle_pulses_only", [](Scene& s) { Access::HitObstacle(s.game); }, 0, 0, 0, "", false, {}},
      {"gem", [](Scene&) { MapUnitGem::hostGetted.Invoke(); }, 0, 0, 1, "", false, {}},
      {"road_vehicle_destroyed",
       [](Scene& s) { MapUnitVehicle::beAttacked.Invoke(&RoadVehicle(0), &s.host, 0); }, 0, 1, 0, "", true,
       {"1201"}},
      {"road_vehicle_survives", [](Scene& s) { MapUnitVehicle::beAttacked.Invoke(&RoadVehicle(50), &s.host, 3); }, 0,
       0, 0, "", true, {}},
      {"road_vehicle_hit_by_a_rival", [](Scene& s) { MapUnitVehicle::beAttacked.Invoke(&RoadVehicle(0), &s.rival, 0); },
       0, 0, 0, "", false, {}},
      {"road_vehicle_crash",
       [](Scene& s) { MapUnitVehicle::obeStriked.Invoke(&RoadVehicle(100), HostCollision(s.host)); }, 0, 0, 0, "car",
       true, {"1005"}},
      {"road_vehicle_crash_in_fever",
       [](Scene& s) {
         // The same crash as in the row above, but in fever: no death is reported and the camera
         // stays still.
         s.host.StartFrenzy(10);
         MapUnitVehicle::obeStriked.Invoke(&RoadVehicle(100), HostCollision(s.host));
       },
       0, 0, 0, "", false, {}},
      {"walker_crash",
       [](Scene& s) {
         MapUnitWalker::beStriked.Invoke(&engine::Node::Create("walker").Add<MapUnitWalker>(), &HostCollider(s.host));
       },
       0, 0, 0, "walker", true, {"1007"}},
      {"walker_met_by_two_colliders_acts_once",
       [](Scene& s) {
         auto& walker = engine::Node::Create("walker").Add<MapUnitWalker>();
         // One shield covers one contact. If the second contact with the same walker were handled
         // again, no shield would be left and the race would end with the death "walker".
         s.host.AppendShield();
         MapUnitWalker::beStriked.Invoke(&walker, &HostCollider(s.host));
         MapUnitWalker::beStriked.Invoke(&walker, &HostCollider(s.host));
       },
       0, 0, 0, "", true, {"1007"}},
      {"death_zone_ignores_fever",
       [](Scene& s) {
         // Fever spares the host in a vehicle crash but not here: the death is still reported.
         s.host.StartFrenzy(10);
         MapUnitDeathZone::beStriked.Invoke(&engine::Node::Create("zone").Add<MapUnitDeathZone>(), HostCollision(s.host));
       },
       0, 0, 0, "deathZone", true, {"1007"}},
      {"death_zone_touched_by_a_non_racer",
       [](Scene&) {
         engine::Collision collision;
         // Only the node is filled in, and it holds no motorcycle, so the handler must ignore the
         // contact and leave the race running.
         collision.node = &engine::Node::Create("crate");
         MapUnitDeathZone::beStriked.Invoke(&engine::Node::Create("zone").Add<MapUnitDeathZone>(), collision);
       },
       0, 0, 0, "", false, {}},
  };
  return cases;
}

class RaceReactionsTableTest : public RaceReactionsTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(RaceReactionsTableTest, CountsPaysShakesAndReports) {
  const ReactionCase& c = GetParam();
  GameScene& game = Start();
  MotorcycleAI* rival = FirstRival(game);
  ASSERT_NE(rival, nullptr);
  ASSERT_TRUE(game.host);
  // The vehicle's own capacity may start a fever or a shield; the rows add their own.
  if (game.host->isFever()) game.host->StopFrenzy();
  while (game.host->hasShield()) game.host->ExpendShield();
  // Finishes any shake left from the start of the race, which would otherwise be taken for the
  // row's own.
  engine::Tween::Complete(*game.vvShakeCamera());
  const int gems = game.gemRewardCount;
  sounds.clear();
  Scene parts{game, *game.host, *rival};
  c.fire(parts);

  EXPECT_EQ(game.killPlayerCount, c.kills);
  EXPECT_EQ(game.killVehicleCount, c.vehicleKills);
  EXPECT_EQ(game.gemRewardCount - gems, c.gems);
  EXPECT_EQ(game.deathType, c.death);
  // The race must be over exactly when a death is named: "AI" expects true, "" expects false.
  EXPECT_EQ(game.raceOver(), std::string(c.death) != "");
  Frames(1);
  EXPECT_EQ(Shaking(game), c.shakes);
  for (const auto& key : c.sounds) EXPECT_GT(Sounded(key), 0) << key;
  if (c.sounds.size() == 1) {
    EXPECT_EQ(Sounded(c.sounds.front()), 1) << "the reaction acts once";
  }
  // The extra checks are chosen by the row's name, so renaming the row in the table means renaming
  // it here too.
  if (std::string(c.name) == "walker_met_by_two_colliders_acts_once") {
    EXPECT_FALSE(game.host->hasShield()) << "the first contact took the shield, the second did nothing";
  }
  if (std::string(c.name) == "death_zone_ignores_fever") {
    EXPECT_TRUE(game.isStrikedDeathZone);
  }
  Up();
  Frames(1);
}

INSTANTIATE_TEST_SUITE_P(Events, RaceReactionsTableTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReactionCase>& testInfo) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(testInfo.param.name);
                         });

// A kill in normal mode clears the revenge mark, shows the revenge banner in the player's language and
// reports it; the banner goes after 5 s. A player killed by a rival marks that rival for the next race.
TEST_F(RaceReactionsTest, RevengeIsMarkedAtDeathAndTakenAtTheKill) {
  GameScene& game = Start();
  MotorcycleAI* rival = FirstRival(game);
  ASSERT_NE(rival, nullptr);
  game.lastRevengedMotorcycle = rival;
  GameManager::SetNeedRevenge(true);
  rival->HP = 0;
  Access::AIBeAttacked(game, rival, game.host.get(), 0);
  EXPECT_FALSE(GameManager::needRevenge());
  EXPECT_FALSE(game.lastRevengedMotorcycle);
  EXPECT_EQ(Tracked("gt_revenge"), 1);
  RevengeBanner* banner = engine::Scenes::FindFirst<RevengeBanner>();
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(banner->skin(), nullptr);
  EXPECT_EQ(banner->skin()->name(), GameManager::GetText("@25001"));
  // The reference turns false once the banner is destroyed, while the raw pointer would dangle. It
  // is tested at 4 s and again at 6 s, on both sides of the 5 s limit.
  engine::Ref<RevengeBanner> alive(banner);
  RealSeconds(4);
  EXPECT_TRUE(alive) << "the banner holds for 5 s of game time";
  RealSeconds(2);
  EXPECT_FALSE(alive);

  // Picks a living rival other than the one just killed, so the new mark can't be confused with
  // the old one. With several, the last in the list is taken.
  MotorcycleAI* killer = nullptr;
  for (const auto& player : game.vvMapRoot_GameWorldMap()->players())
    if (auto* ai = dynamic_cast<MotorcycleAI*>(player.get()); ai && ai != rival && ai->alive()) killer = ai;
  ASSERT_NE(killer, nullptr);
  game.host->HP = 0;
  Access::HostBeAttacked(game, game.host.get(), killer, 0);
  EXPECT_TRUE(GameManager::needRevenge());
  EXPECT_EQ(game.lastRevengedMotorcycle.get(), killer);
  Up();
  Frames(1);
}

struct ComboCase {
  int comb;
  // Index into the combo table, from the end when negative.
  int row;
};

class RaceComboBannerTest : public RaceReactionsTest, public ::testing::WithParamInterface<ComboCase> {};

// The banner takes the row of the streak, the last row for longer ones and the first for none; both
// images show the row's sprites and fade out after 3 s.
TEST_P(RaceComboBannerTest, TakesTheRowOfTheStreak) {
  GameScene& game = Build();
  auto rows = CombKillTemplate::Lis();
  ASSERT_GE(rows.size(), 2u);
  // A negative row counts from the end: with 5 rows, -1 gives 5 - 1 = 4, the last index.
  int index = GetParam().row < 0 ? static_cast<int>(rows.size()) + GetParam().row : GetParam().row;
  const CombKillTemplate& row = *rows[static_cast<std::size_t>(index)];
  sounds.clear();
  Access::ShowCombKill(game, GetParam().comb);
  EXPECT_EQ(sounds, std::vector<std::string>{row.soundKey});
  auto* number = game.vvcombKillCount()->Get<engine::ui::Image>();
  auto* label = game.vvcombKill()->Get<engine::ui::Image>();
  ASSERT_NE(number->sprite(), nullptr) << row.numbericon;
  ASSERT_NE(label->sprite(), nullptr) << row.icon;
  EXPECT_EQ(number->sprite()->name(), row.numbericon);
  EXPECT_EQ(label->sprite()->name(), row.icon);
  EXPECT_FLOAT_EQ(number->color().a, 1);
  RealSeconds(0.7f);
  EXPECT_NEAR(game.vvcombKillCount()->localScale().x, 0.9f, 0.01f);
  auto* labelRect = game.vvcombKill()->Get<engine::ui::Rect>();
  auto* numberRect = game.vvcombKillCount()->Get<engine::ui::Rect>();
  // The label sits left of the number by the number's width at its settled scale of 0.9: a width
  // of 100 puts it at -90.
  EXPECT_NEAR(labelRect->anchoredPosition().x, -0.9f * numberRect->sizeDelta().x, 0.5f);
  // The waits add up to 2.9 s, just before the fade, where the alpha is still 1; the next 0.35 s
  // reach 3.25 s, when both images must be fully faded.
  RealSeconds(2.2f);
  EXPECT_FLOAT_EQ(label->color().a, 1);
  RealSeconds(0.35f);
  EXPECT_FLOAT_EQ(label->color().a, 0);
  EXPECT_FLOAT_EQ(number->color().a, 0);
}

// Streaks 1 and 2 take the first two rows, 0 and -3 fall back to the first, and 99 runs past the
// end to the last, which holds while the table has no more than 99 rows.
INSTANTIATE_TEST_SUITE_P(Streaks, RaceComboBannerTest,
                         ::testing::Values(ComboCase{1, 0}, ComboCase{2, 1}, ComboCase{0, 0}, ComboCase{-3, 0},
                                           ComboCase{99, -1}));

}  // namespace
}  // namespace halvik
