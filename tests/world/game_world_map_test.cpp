// The track: the build over frames, element entry and removal windows, segment recycling, progress and
// completion, rank order, the rivals' start grid and the racers' registration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <cmath>
#include <string>

#include "data/world_tables.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/physics/collider.h"
#include "platform/publish_setting.h"
#include "progression/theme_manager.h"
#include "racer_double.h"
#include "world/game_world_map.h"
#include "world/map_unit.h"
#include "world_fixture.h"

namespace halvik {

namespace {

// A private packaged folder with a segment and a few element templates.
class GameWorldMapTest : public WorldFixture {
 protected:
  // The catalog has to be complete and closed before the packaged folder is switched, and the
  // asset cache is cleared after that so nothing loaded from the real folder is reused. Default
  // publish settings keep the number of laps independent of the environment.
  void SetUp() override {
    WorldFixture::SetUp();
    previous_ = engine::App::PackagedDir();
    // One folder per test: ctest runs the tests in parallel processes.
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("halvik-world-map-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    std::ofstream catalog(root_ / "catalog.json");
    catalog << "[";
    const char* templates[][2] = {
        {"Seg/a", R"({"name": "a", "components": [{"type": "MapBlockBox", "length": 100}]})"},
        {"El/acc", R"({"name": "acc", "components": [{"type": "MapUnitAccelerator"}]})"},
        {"El/jump", R"({"name": "jump", "components": [{"type": "MapUnitJumpPlatform"}]})"},
        {"El/obstacle", R"({"name": "obstacle", "components": [{"type": "MapUnitObstacle"}]})"},
        {"El/terminal", R"({"name": "terminal", "components": [{"type": "MapUnitTerminal", "needLocalize": false}]})"},
        {"El/plain", R"({"name": "plain"})"},
    };
    bool first = true;
    for (auto& [path, text] : templates) {
      std::string file = std::string(path) + ".json";
      std::filesystem::create_directories((root_ / file).parent_path());
      std::ofstream(root_ / file) << text;
      // Each entry maps an address to its file, for example
      // "Assets/Game/Resources_moved/Seg/a.prefab" to "Seg/a.json". The comma goes before every
      // entry but the first, which keeps the array valid JSON.
      catalog << (first ? "" : ",") << R"({"address": "Assets/Game/Resources_moved/)" << path
              << R"(.prefab", "path": ")" << file << R"(", "kind": "template"})";
      first = false;
    }
    catalog << "]";
    catalog.close();
    engine::App::SetPackagedDir(root_);
    engine::Assets::Clear();
    PublishSettingData::Use(PublishSettingSO{});
    map = &engine::Node::Create("Map").Add<GameWorldMap>();
  }
  // Restores what is shared by the whole process. createAI must be dropped because a test's
  // function can hold references to its own locals.
  void TearDown() override {
    GameWorldMap::createAI = nullptr;
    PublishSettingData::Reset();
    engine::App::SetPackagedDir(previous_);
    engine::Assets::Clear();
    // With an error code the removal does not throw, so leftover files cannot fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    WorldFixture::TearDown();
  }

  // Coordinates go through LevelFile::Real because the loader does not accept a plain number, as
  // the malformed element test shows.
  static LevelJson Element(const char* path, float z, float x = 0) {
    return LevelJson{{"path", path}, {"px", LevelFile::Real(x)}, {"pz", LevelFile::Real(z)}};
  }
  // Segments are laid end to end from z = 0: three of length 100 start at 0, 100 and 200.
  static LevelJson Segments(int count, float length) {
    LevelJson segments = LevelJson::array();
    for (int i = 0; i < count; ++i)
      segments.push_back({{"path", "Seg/a"},
                          {"posZ", LevelFile::Real(length * static_cast<float>(i))},
                          {"length", LevelFile::Real(length)}});
    return segments;
  }
  // Builds the level and runs frames until both loading passes are over.
  void Build(LevelJson segments, LevelJson elements) {
    map->Serialize(LevelJson{{"MapSegments", std::move(segments)}, {"MapElements", std::move(elements)}}, false);
    for (int i = 0; i < 10 && !map->elementsLoaded(); ++i) Frames(1);
    ASSERT_TRUE(map->elementsLoaded());
  }
  RacerDouble& Host(float z) { return RacerDouble::Make(true, {0, 0, z}, map); }
  void MoveTo(RacerDouble& racer, float z) { racer.node().SetLocalPosition({0, 0, z}); }

  GameWorldMap* map = nullptr;
  std::filesystem::path previous_, root_;
};

// Elements wait in a queue in document order, and only its head is checked: it enters when it is
// less than 50 ahead of the player. At 10.5 the first is 49.5 ahead and enters, and the one at 10
// follows a frame later although the player has already passed it.
TEST_F(GameWorldMapTest, ElementsEnterInDocumentOrderWithinTheActivationRange) {
  RacerDouble& host = Host(0);
  Build(Segments(1, 100), LevelJson{Element("El/acc", 60), Element("El/acc", 10), Element("El/acc", 69.9f),
                                     Element("El/acc", 70)});
  EXPECT_EQ(map->activateds().size(), 0u) << "the element 60 ahead holds back the one 10 ahead";
  MoveTo(host, 10.5f);
  Frames(1);
  EXPECT_EQ(map->activateds().size(), 1u);
  Frames(1);
  EXPECT_EQ(map->activateds().size(), 2u) << "one element per frame";
  MoveTo(host, 20);
  Frames(3);
  ASSERT_EQ(map->activateds().size(), 3u) << "49.9 ahead enters, exactly 50 ahead does not";
  EXPECT_TRUE(map->mapElements()[2]->isRunning());
  EXPECT_FALSE(map->mapElements()[3]->isRunning());
}

TEST_F(GameWorldMapTest, ElementsEnterWhileBuildingOncePlacedWhenThePlayerIsThere) {
  Host(0);
  Build(Segments(1, 100), LevelJson{Element("El/acc", 5), Element("El/acc", 6), Element("El/acc", 80)});
  // No frame runs after Build, so both elements must have entered during loading. The third is 80
  // ahead, outside the range of 50.
  EXPECT_EQ(map->activateds().size(), 2u);
}

// Removal looks through the active list for the first entry that is due. The platform at the front
// is passed over without blocking those behind it, and each frame takes out one entry at most.
TEST_F(GameWorldMapTest, RemovalPassesOverPlatformsAndTakesOneDueEntryPerFrame) {
  RacerDouble& host = Host(0);
  Build(Segments(3, 100),
        LevelJson{Element("El/jump", 1), Element("El/acc", 2), Element("El/acc", 3), Element("El/obstacle", 4)});
  Frames(4);
  ASSERT_EQ(map->activateds().size(), 4u);
  MoveTo(host, 40);
  Frames(1);
  ASSERT_EQ(map->activateds().size(), 3u);
  EXPECT_EQ(map->activateds()[0]->type(), MapUnitType::JumpingPlatform);
  Frames(1);
  EXPECT_EQ(map->activateds().size(), 2u);
  Frames(5);
  EXPECT_EQ(map->activateds().size(), 2u) << "the obstacle goes by its load position plus 150";
  MoveTo(host, 179);
  Frames(2);
  EXPECT_EQ(map->activateds().size(), 2u);
  // An obstacle goes once the player is more than 175 past its load position. For this one that is
  // 4 + 175 = 179, so 179 itself is not enough.
  MoveTo(host, 179.1f);
  Frames(1);
  ASSERT_EQ(map->activateds().size(), 1u);
  EXPECT_EQ(map->activateds()[0]->type(), MapUnitType::JumpingPlatform);
}

TEST_F(GameWorldMapTest, AnObstacleKnockedForwardIsStillRemovedByItsLoadPosition) {
  RacerDouble& host = Host(0);
  Build(Segments(1, 100), LevelJson{Element("El/obstacle", 100)});
  MoveTo(host, 60);
  Frames(1);
  ASSERT_EQ(map->activateds().size(), 1u);
  // The obstacle now lies ahead of the player. Going by its current position, it would stay until
  // 300 + 175 = 475, but its load position of 100 makes it due just past 275.
  map->activateds()[0]->node().SetLocalPosition({0, 0, 300});
  MoveTo(host, 275);
  Frames(1);
  EXPECT_EQ(map->activateds().size(), 1u);
  MoveTo(host, 275.5f);
  Frames(1);
  EXPECT_EQ(map->activateds().size(), 0u);
}

// A segment moves to the end of the row once the player is more than 100 past its far end. Slot 0
// ends at 100, so it stays at 200 and moves at 200.5, by the full map length of 300.
TEST_F(GameWorldMapTest, SegmentsAreRecycledAheadOfThePlayerWithoutEnd) {
  RacerDouble& host = Host(0);
  Build(Segments(3, 100), LevelJson::array());
  EXPECT_EQ(map->mapLength, 300.0f);
  auto z = [&](int slot) { return map->segmentBuffer()[static_cast<std::size_t>(slot)].segmentObject->localPosition().z; };
  MoveTo(host, 200);
  Frames(1);
  EXPECT_EQ(z(0), 0.0f);
  MoveTo(host, 200.5f);
  Frames(1);
  EXPECT_EQ(z(0), 300.0f);
  EXPECT_EQ(z(1), 100.0f);
  MoveTo(host, 300.5f);
  Frames(1);
  EXPECT_EQ(z(1), 400.0f);
  // A jump of several segments moves them all in one frame.
  MoveTo(host, 620);
  Frames(1);
  EXPECT_EQ(z(2), 500.0f);
  EXPECT_EQ(z(0), 600.0f);
  EXPECT_EQ(z(1), 700.0f);
}

// The terminal at 149 puts the finish at 150. Reaching exactly 150 is not enough, and the event
// comes only beyond it.
TEST_F(GameWorldMapTest, CompletionIsRaisedJustPastTheFinish) {
  RacerDouble& host = Host(0);
  Build(Segments(2, 100), LevelJson{Element("El/terminal", 149)});
  EXPECT_EQ(map->length, 150.0f);
  int completed = 0;
  map->onGameCompleted.Add([&] {
    ++completed;
    // The listener stops the map from inside the event. The three frames past the finish then
    // still give one completion, one stop for the racer and a progress of exactly 1.
    map->Stop();
  });
  map->Play();
  EXPECT_EQ(host.plays, 1);
  MoveTo(host, 75);
  Frames(1);
  EXPECT_FLOAT_EQ(map->gameProgress, 0.5f);
  MoveTo(host, 150);
  Frames(1);
  EXPECT_EQ(completed, 0);
  MoveTo(host, 150.5f);
  Frames(3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(map->gameProgress, 1.0f);
  EXPECT_EQ(host.stops, 1);
}

// Nobody stops the first map, so its progress is 60 / 50 = 1.2 and is not capped.
TEST_F(GameWorldMapTest, WithoutAListenerProgressPassesOneAndWithoutATerminalItStaysNearZero) {
  RacerDouble& host = Host(0);
  Build(Segments(1, 100), LevelJson{Element("El/terminal", 49)});
  map->Play();
  MoveTo(host, 60);
  Frames(1);
  EXPECT_FLOAT_EQ(map->gameProgress, 1.2f);

  auto& other = engine::Node::Create("Other").Add<GameWorldMap>();
  RacerDouble& second = RacerDouble::Make(true, {0, 0, 0}, &other);
  other.Serialize(LevelJson{{"MapSegments", Segments(1, 100)}, {"MapElements", LevelJson::array()}}, false);
  Frames(3);
  other.Play();
  second.node().SetLocalPosition({0, 0, 1000});
  Frames(1);
  // The second map has no terminal to set a finish. A progress under 1e-30 at z = 1000 means it is
  // divided by more than 1e33, so completion stays out of reach.
  EXPECT_LT(other.gameProgress, 1e-30f);
}

TEST_F(GameWorldMapTest, RacersAreRankedByZ) {
  RacerDouble& host = Host(10);
  RacerDouble& near = RacerDouble::Make(false, {0, 0, 5}, map);
  RacerDouble& far = RacerDouble::Make(false, {2, 0, 30}, map);
  // Rank 0 is the racer with the largest z, and x plays no part. The players list itself is
  // reordered too, so its order is not the order of registration.
  map->SortPlayerRank();
  EXPECT_EQ(far.rank, 0);
  EXPECT_EQ(host.rank, 1);
  EXPECT_EQ(near.rank, 2);
  EXPECT_EQ(map->players()[0].get(), &far);
}

// Rivals and the player may register in either order. A rival that came first gets its target when
// the player arrives, and a later one gets it at once.
TEST_F(GameWorldMapTest, RegistrationWiresRivalsToThePlayerAndRelaysTheirHits) {
  RacerDouble& early = RacerDouble::Make(false, {0, 0, 5}, map);
  EXPECT_EQ(early.chased, nullptr);
  RacerDouble& host = Host(0);
  EXPECT_EQ(early.chased, &host);
  RacerDouble& late = RacerDouble::Make(false, {0, 0, 8}, map);
  EXPECT_EQ(late.chased, &host);

  int relayed = 0;
  map->onAIBeAttacked.Add([&](Motorcycle* victim, Motorcycle* aggressor, int combo) {
    EXPECT_EQ(victim, &late);
    EXPECT_EQ(aggressor, &host);
    EXPECT_EQ(combo, 3);
    ++relayed;
  });
  late.onBeAttacked.Invoke(&late, &host, 3);
  EXPECT_EQ(relayed, 1);

  // Only the registered vehicle itself unregisters the player.
  RacerDouble& stranger = RacerDouble::Make(true, {0, 0, 0});
  // The stranger is a player vehicle that never joined this map. If its removal cleared the map's
  // player, the element 10 ahead below would have nobody to enter for.
  map->RemovePlayer(stranger);
  Build(Segments(1, 100), LevelJson{Element("El/acc", 10)});
  EXPECT_EQ(map->activateds().size(), 1u);
  engine::Destroy(host.node());
  Frames(1);
  EXPECT_EQ(map->players().size(), 2u);
  // One more frame shows that the map can run on without a player.
  Frames(1);
}

// Each rival gets a row of its own, 4 apart: 4, 8 and 12. A rival whose row has no free lane is
// left out, and the ones after it keep their rows.
TEST_F(GameWorldMapTest, RivalsTakeTheFirstFreeLaneOfTheirRow) {
  std::vector<engine::Vector3> placed;
  GameWorldMap::createAI = [&](GameWorldMap& track, const AITemplate&) -> MapRacer* {
    RacerDouble& racer = RacerDouble::Make(false, {}, &track);
    racer.node().SetLayer(engine::Layers::IgnoreRaycast);
    return &racer;
  };
  // A wall over the whole first row.
  engine::Node& wall = engine::Node::Create("wall");
  wall.SetPosition({0, 0.5f, 4});
  // The wall spans x from -5 to 5, wider than the seven lanes, which run from -24/7 to 24/7, about
  // 3.43 to either side.
  wall.Add<engine::BoxCollider>().SetSize({10, 1, 1});
  Frames(1);
  AITemplate ai;
  map->InitPlayers({&ai, &ai, &ai});
  ASSERT_EQ(map->players().size(), 2u);
  std::set<float> rows;
  for (const auto& racer : map->players()) {
    engine::Vector3 p = racer->node().position();
    rows.insert(p.z);
    // Turns x back into a lane number. Lanes are 8/7 apart, so x = -24/7 gives 0, x = 0 gives 3
    // and x = 24/7 gives 6.
    float lane = (p.x + 24.0f / 7.0f) / (8.0f / 7.0f);
    EXPECT_NEAR(lane, std::round(lane), 1e-4f) << p.x;
    EXPECT_GE(lane, -1e-4f);
    EXPECT_LE(lane, 6.0001f);
  }
  EXPECT_EQ(rows, (std::set<float>{8.0f, 12.0f}));
}

// Two laps turn 2 segments into 4, 1 element into 2 and a length of 200 into 400. If the second
// build repeated the result of the first, these would be 8, 4 and 800.
TEST_F(GameWorldMapTest, BuildingTwiceDoesNotMultiplyTheLaps) {
  PublishSettingSO settings;
  settings.levelRepeat = 2;
  PublishSettingData::Use(settings);
  LevelJson document{{"MapSegments", Segments(2, 100)}, {"MapElements", LevelJson{Element("El/acc", 10)}}};
  map->Serialize(document, false);
  Frames(3);
  map->Serialize(document, false);
  Frames(3);
  EXPECT_EQ(map->segmentBuffer().size(), 4u);
  EXPECT_EQ(map->mapElements().size(), 2u);
  EXPECT_EQ(map->mapLength, 400.0f);
}

// A segment that fails to load keeps its slot and its 100 of length but has no object, so the
// track neither shortens nor shifts. Failed elements are passed over in the queue and do not hold
// back the accelerator at 7.
TEST_F(GameWorldMapTest, AFailedTemplateIsSkippedAndItsSegmentKeepsItsLength) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Seg/missing");
  testing_support::ExpectLog(engine::LogLevel::Error, "El/missing");
  testing_support::ExpectLog(engine::LogLevel::Error, "El/plain.prefab' carries no map unit");
  RacerDouble& host = Host(0);
  LevelJson segments = Segments(3, 100);
  segments[1]["path"] = "Seg/missing";
  Build(segments, LevelJson{Element("El/missing", 5), Element("El/plain", 6), Element("El/acc", 7)});
  EXPECT_EQ(map->mapLength, 300.0f);
  EXPECT_FALSE(map->segmentBuffer()[1].segmentObject);
  Frames(3);
  EXPECT_EQ(map->activateds().size(), 1u);
  MoveTo(host, 200.5f);
  Frames(1);
  EXPECT_EQ(map->segmentBuffer()[2].segmentObject->localPosition().z, 200.0f);
  MoveTo(host, 400.5f);
  Frames(1);
  EXPECT_EQ(map->segmentBuffer()[0].segmentObject->localPosition().z, 300.0f);
  // At 400.5 the segments ending before 300.5 move. The empty slot 1 takes 400 to 500, and only
  // then does slot 2 land at 500.
  EXPECT_EQ(map->segmentBuffer()[2].segmentObject->localPosition().z, 500.0f) << "the missing one counted 100";
  bool missingLogged = false;
  for (const auto& line : log.Lines(engine::LogLevel::Error))
    missingLogged |= line.find("Seg/missing") != std::string::npos;
  EXPECT_TRUE(missingLogged);
}

// Build is not used here, since it asserts that loading finishes and this level never does. The
// element before the bad one is kept and the one after it is never created.
TEST_F(GameWorldMapTest, AMalformedElementStopsTheBuildThere) {
  testing_support::ExpectLog(engine::LogLevel::Error, "pz");
  LevelJson bad = Element("El/acc", 20);
  bad["pz"] = 40;
  map->Serialize(LevelJson{{"MapSegments", Segments(1, 100)},
                           {"MapElements", LevelJson{Element("El/acc", 10), bad, Element("El/acc", 30)}}},
                 false);
  Frames(5);
  EXPECT_FALSE(map->elementsLoaded());
  EXPECT_TRUE(map->mapElements()[0]);
  EXPECT_FALSE(map->mapElements()[2]);
  // A single log line after five frames shows that the broken build is not tried again each frame.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

}  // namespace

}  // namespace halvik
