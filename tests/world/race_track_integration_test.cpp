// A shipped level built headless from its resource, with rivals on the start grid and a stand-in player
// vehicle driven down the road to the finish: every element enters in turn and leaves behind the player,
// the track keeps repeating ahead, and the race completes once, with no error logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/world_tables.h"
#include "engine/physics/rigid_body.h"
#include "racer_double.h"
#include "world/game_world_map.h"
#include "world/map_unit.h"
#include "world_fixture.h"

namespace halvik {

namespace {

class RaceTrackIntegrationTest : public WorldFixture {
 protected:
  void TearDown() override {
    GameWorldMap::createAI = nullptr;
    WorldFixture::TearDown();
  }
};

TEST_F(RaceTrackIntegrationTest, ADoubleDrivesAShippedLevelToTheFinish) {
  Preload();
  auto& map = engine::Node::Create("GameWorldMap").Add<GameWorldMap>();
  int completed = 0;
  map.onGameCompleted.Add([&] {
    ++completed;
    map.Stop();
  });
  map.Serialize(std::string("Levels/desert_02"), true);
  GameWorldMap::createAI = [](GameWorldMap& track, const AITemplate&) -> MapRacer* {
    return &RacerDouble::Make(false, {}, &track, &track.node());
  };
  Frames(2);
  const LevelTemplate* level = LevelTemplate::Tem("100102");
  ASSERT_NE(level, nullptr);
  map.InitPlayers(level->aiList);
  EXPECT_EQ(map.players().size(), level->aiList.size()) << "the grid has room for every rival";
  map.SortPlayerRank();
  RacerDouble& host = RacerDouble::Make(true, {0, 0.6f, 0}, &map, &map.node());
  host.node().Get<engine::RigidBody>()->SetIsKinematic(true);
  for (int i = 0; i < 10 && !map.elementsLoaded(); ++i) Frames(1);
  ASSERT_TRUE(map.elementsLoaded());
  EXPECT_EQ(map.mapLength, 800.0f);
  EXPECT_EQ(map.length, 781.0f);
  map.Play();

  // 30 m/s along the middle of the road.
  std::size_t mostActive = 0;
  for (int frame = 0; frame < 60 * 40 && completed == 0; ++frame) {
    engine::Vector3 p = host.node().localPosition();
    host.node().SetLocalPosition({0, 0.6f, p.z + 0.5f});
    Frames(1);
    mostActive = std::max(mostActive, map.activateds().size());
  }
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(map.gameProgress, 1.0f);
  EXPECT_EQ(host.rank, 0);
  EXPECT_EQ(host.stops, 1);
  for (const auto& unit : map.mapElements()) {
    if (!unit) continue;
    EXPECT_TRUE(unit->isRunning() || unit->type() == MapUnitType::Gem) << unit->node().name();
  }
  EXPECT_LT(mostActive, map.mapElements().size()) << "elements behind were removed on the way";
  EXPECT_GT(map.segmentBuffer().front().segmentObject->localPosition().z, 700.0f) << "the track repeats ahead";
  EXPECT_GT(std::count(sounds.begin(), sounds.end(), "1010"), 0) << "gems on the way were picked";
}

}  // namespace

}  // namespace halvik
