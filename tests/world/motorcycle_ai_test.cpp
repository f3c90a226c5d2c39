// The rival racer on a track with the player's vehicle: its set-up from an AI row, the throttle and the
// speed cap behind and ahead of the player, fighting back, the badge, the emoji, the revenge mark, and
// when it goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "data/equipment_tables.h"
#include "engine/assets.h"
#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "platform/publish_setting.h"
#include "world/ai_hp_bar.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/motorcycle_ai.h"
#include "world/motorcycle_host.h"
#include "world_fixture.h"

namespace halvik {

namespace {

// Gives each test a scene, a map and its own copy of an AI row. Rivals are created without a
// player; tests that need one assign host themselves.
class MotorcycleAITest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Preload();
    engine::Node& sceneRoot = engine::Node::Create("GameScene");
    // Never handed to the rival, which still parents its HP bar here, so the canvas has to exist
    // before a rival is created.
    sceneCanvas = &engine::Node::Create("SceneCanvas", &sceneRoot);
    map = &engine::Node::Create("GameWorldMap").Add<GameWorldMap>();
    const AITemplate* shipped = AITemplate::Tem("ai01");
    ASSERT_NE(shipped, nullptr);
    // A copy, so tests can change fields without touching the shared table. Rivals point back at
    // this member, which is why it lives in the fixture.
    row = *shipped;
    // The player rides the first motorcycle of the rival's own list, so both sides use shipped
    // data.
    hostRow = row.motorList.front();
  }
  void TearDown() override {
    // The settings are global; without the reset, reduced refresh would carry over into later
    // tests.
    PublishSettingData::Reset();
    WorldFixture::TearDown();
  }

  MotorcycleAI& Rival(engine::Vector3 at) {
    MotorcycleAI* ai = MotorcycleAI::Create(*map, row);
    EXPECT_NE(ai, nullptr);
    ai->node().SetPosition(at);
    return *ai;
  }
  MotorcycleHost& Player(engine::Vector3 at) {
    MotorcycleHost* player = MotorcycleHost::Create(*hostRow, 1, *map, "", false);
    // Applies the first level's attributes, the same entry the cap test reads its reference RPM
    // from.
    player->SetAttribute(*hostRow->attributeList.front());
    player->node().SetPosition(at);
    return *player;
  }

  engine::Node* sceneCanvas = nullptr;
  GameWorldMap* map = nullptr;
  AITemplate row;
  const MotorcycleTemplate* hostRow = nullptr;
};

TEST_F(MotorcycleAITest, ARivalIsSetUpFromItsRow) {
  PublishSettingSO settings;
  settings.reduceAIRefresh = true;
  // Must come before the rival is created, since the decision periods checked below are drawn
  // during its set-up.
  PublishSettingData::Use(settings);
  MotorcycleAI& ai = Rival({0, 0, 0});
  EXPECT_EQ(ai.aiTemplate(), &row);
  EXPECT_EQ(ai.groupID, 1);
  EXPECT_FLOAT_EQ(ai.targetX, 0);
  EXPECT_FLOAT_EQ(ai.boxCastDistance, row.radarCastDistance);
  EXPECT_FLOAT_EQ(ai.controller().boxCastDistance, row.radarCastDistance);
  EXPECT_FLOAT_EQ(ai.pursuitDistance, row.pursuitDistance);
  EXPECT_FLOAT_EQ(ai.sprintScale, row.sprintScale);
  EXPECT_EQ(ai.boxCastSize, engine::Vector3(0.5f, 10, 0.8f));
  // The two masks differ on purpose: obstacles are seen only ahead, while the road's boundary and
  // acceleration ribbons are seen only to the sides.
  EXPECT_EQ(ai.boxCastForwardLayerMask, HalvikUtils::NameToLayer({"Motor", "Vehicle", "Walker", "Obstacle"}));
  EXPECT_EQ(ai.boxCastHorizontalLayerMask,
            HalvikUtils::NameToLayer({"Motor", "Vehicle", "Walker", "Boundary", "AccelerationRibbon"}));
  EXPECT_GE(ai.controller().updateRunningTime, 0.1f);
  EXPECT_LE(ai.controller().updateTurningTime, 1.0f);
  EXPECT_GE(ai.controller().updateAligningTime, 0.5f);

  ASSERT_NE(ai.rankMeshRender(), nullptr) << "the badge the string table names";
  EXPECT_TRUE(ai.rankMeshRender()->node().IsChildOf(ai.node()));
  AIHPBar* bar = ai.hpBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->node().parent(), sceneCanvas);
  engine::Node* follow = bar->followPoint.get();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->name(), "InfoBoxFollowPoint");
  EXPECT_EQ(follow->parent(), &ai.node());
  // The bar's point sits 0.3 above the badge, so the bar floats over the rank instead of covering
  // it.
  engine::Vector3 expected = ai.rankMeshRender()->node().position() + engine::Vector3(0, 0.3f, 0);
  EXPECT_NEAR(engine::Vector3::Distance(follow->position(), expected), 0, 1e-4f);
  EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 0);
  ASSERT_NE(ai.attribute(), nullptr);
  EXPECT_GT(ai.HP, 0);
  EXPECT_FLOAT_EQ(bar->hpImage->fillAmount(), static_cast<float>(ai.HP) / static_cast<float>(ai.attribute()->maxHP));
}

// The badge prefab's name comes from the string table of the language in use, so a table with a
// wrong name would leave rivals of that language without a badge.
TEST_F(MotorcycleAITest, EveryStringTableNamesAPreloadedBadge) {
  for (const char* language : {"", "_Arabic", "_Chinese", "_ChineseTraditional", "_Farsi", "_French", "_German",
                               "_Japanese", "_Korean", "_Portuguese", "_Russian"}) {
    std::ifstream file(std::string(HALVIK_TEST_SOURCE_DIR) + "/../assets/resources/StringTemplate" + language + ".txt");
    std::stringstream text;
    text << file.rdbuf();
    std::string all = text.str();
    // A file that cannot be opened leaves the text empty, so the search fails and the assertion
    // below names the language.
    std::size_t at = all.find("@23005%^%");
    ASSERT_NE(at, std::string::npos) << language;
    // Skips the nine characters of the marker; the name then runs up to the next "%-%".
    at += 9;
    std::string name = all.substr(at, all.find("%-%", at) - at);
    EXPECT_NE(ResourceCollector::GetTemplate(HalvikUtils::GetTemplateAddress(name)), nullptr) << language << name;
  }
}

struct CapCase {
  const char* name;
  engine::Vector3 rival;
  float maxPursuitPos;
  bool drives;
  // Multiplies the player's level RPM. It is ignored in rows where the rival does not drive.
  float factor;  // of the player's level value
};

// The player stands at z 100 and each row places a rival around it. The expected factors follow
// the same blend as the pursuit function: half the zone ahead gives 1 + 0.5 * (idlingScale - 1),
// and beyond waitingDistance the throttle is released altogether.
TEST_F(MotorcycleAITest, TheThrottleAndTheCapFollowThePlayer) {
  MotorcycleHost& player = Player({0, 0, 100});
  const float levelRpm = hostRow->attributeList.front()->mcf_max_rpm;
  player.mcf_max_rpm = levelRpm * 3;  // its current cap does not count
  const CapCase cases[] = {
      {"level with the player", {0, 0, 100}, 1000, true, 1},
      {"half the zone ahead", {0, 0, 100 + row.pursuitDistance / 2}, 1000, true,
       1 + 0.5f * (row.idlingScale - 1)},
      {"half the zone behind", {0, 0, 100 - row.pursuitDistance / 2}, 1000, true, 1 + 0.5f * (row.sprintScale - 1)},
      {"beside the zone", {row.pursuitWidth + 0.5f, 0, 100}, 1000, true, row.speedScale},
      {"pursuit over", {0, 0, 105}, 99, true, row.speedScale},
      {"too far ahead", {0, 0, 100 + row.waitingDistance + 1}, 1000, false, 0},
  };
  for (const CapCase& c : cases) {
    MotorcycleAI& ai = Rival(c.rival);
    ai.host = &player;
    // Set by hand because Play, which normally works it out, is not called here.
    ai.waitingDistance = row.waitingDistance;
    ai.maxPursuitPos = c.maxPursuitPos;
    // An impossible cap, so a matching value afterwards proves that this frame wrote it.
    ai.mcf_max_rpm = -1;
    Frames(1);
    EXPECT_EQ(ai.isDrive, c.drives) << c.name;
    if (c.drives) {
      EXPECT_NEAR(ai.mcf_max_rpm, levelRpm * c.factor, levelRpm * 0.01f) << c.name;
    }
    // Removed at once, so that the next row's rival does not share the road with this one.
    engine::DestroyImmediate(&ai.node());
  }
}

// A rival that starts 12 ahead would otherwise use up part of its allowed lead before the race
// begins. The player has to be assigned before Play, which measures the gap to it.
TEST_F(MotorcycleAITest, PlayAddsTheStartingLeadToTheWaitingDistance) {
  MotorcycleHost& player = Player({0, 0, 0});
  MotorcycleAI& ai = Rival({1, 0, 12});
  ai.host = &player;
  ai.Play();
  EXPECT_FLOAT_EQ(ai.waitingDistance, row.waitingDistance + 12);
  // No frame has run yet, so "running" is only requested and not entered.
  EXPECT_EQ(ai.controller().aiControllerFSM.NextState(), "running");
}

// The possibilities are only 0 and 100, the two ends at which the outcome does not depend on
// chance. With hurtToBeatBack at 2 the rival may attack from the second hit on; with 0 it may from
// the start.
struct BeatBackCase {
  int attackPossibility;
  int hurtToBeatBack;
  // canAttack before the first hit, then after each hit.
  std::vector<bool> attacks;
};

TEST_F(MotorcycleAITest, ARivalFightsBackAfterItsCountOfHits) {
  const BeatBackCase cases[] = {
      {0, 0, {false, false, false, false}},
      {0, 2, {false, false, false, false}},
      {100, 0, {true, true, true}},
      {100, 2, {false, false, true, true}},
      {100, 3, {false, false, false, true}},
  };
  MotorcycleHost& player = Player({0, 0, 0});
  ASSERT_NE(player.driver(), nullptr);
  // The hits below are dealt by the player, so its driver is armed first, with a weapon from the
  // rival's list.
  player.driver()->SetWeapon(*row.weaponList.front(), 1);
  // The shield and fever effects come with the content; without them the hits are plain ones.
  bool absorbers = engine::Assets::Locate(HalvikUtils::GetTemplateAddress("Effect/ITO/shieldrotating")) &&
                   engine::Assets::Locate(HalvikUtils::GetTemplateAddress("Effect/ITO/wudi"));
  for (const BeatBackCase& c : cases) {
    row.attackPossibility = c.attackPossibility;
    row.hurtToBeatBack = c.hurtToBeatBack;
    MotorcycleAI& ai = Rival({2, 0, 0});
    // Far more than these few hits can take away, so the rival stays alive and only the counting
    // is tested.
    ai.HP = 100000;
    std::string name = std::to_string(c.attackPossibility) + "/" + std::to_string(c.hurtToBeatBack);
    EXPECT_EQ(ai.attackAllowed(), c.attacks[0]) << name;
    // Starts at 1 because entry 0 is the state before any hit.
    for (std::size_t hit = 1; hit < c.attacks.size(); ++hit) {
      // Hits taken by a shield or fever count like the others.
      if (absorbers && hit == 1) ai.AppendShield();
      if (absorbers && hit == 2) ai.StartFrenzy(30);
      ai.BeAttacked(player, ai.node().position(), 0);
      EXPECT_EQ(ai.attackAllowed(), c.attacks[hit]) << name << " after hit " << hit;
    }
    // Hits are counted only by a rival that can fight back at all: the row 100/3 ends at 3, while
    // both rows with possibility 0 stay at 0.
    EXPECT_EQ(ai.beAttackTimes(), c.attackPossibility > 0 ? static_cast<int>(c.attacks.size()) - 1 : 0) << name;
    engine::DestroyImmediate(&ai.node());
  }
}

TEST_F(MotorcycleAITest, AKillingHitHidesTheBadgeAndTheWreckGoesAfterEightSeconds) {
  MotorcycleHost& player = Player({0, 0, 0});
  MotorcycleAI& ai = Rival({2, 0, 0});
  // This reference turns false once the node is destroyed, so it can be checked after the wreck
  // has gone.
  engine::Ref<engine::Node> wreck = &ai.node();
  ai.rank = 2;
  // Rank 2 makes the badge visible first; otherwise finding it hidden after the hit would prove
  // nothing.
  ai.RankChanged();
  // With HP already at 0 the next hit counts as the killing one, whatever damage the weapon does.
  ai.HP = 0;
  ai.BeAttacked(player, ai.node().position(), 0);
  EXPECT_FALSE(ai.rankMeshRender()->enabled());
  Frames(474);  // 7.9 s
  EXPECT_TRUE(wreck);
  // Together 486 frames, 8.1 s, so the removal is pinned between 7.9 and 8.1 s.
  Frames(12);
  EXPECT_FALSE(wreck);
}

struct StopCase {
  const char* name;
  float rivalZ;
  float secondsKept;
};

// The choice rests on the gap along z at the moment Stop is called: at 5.5 behind the rival goes
// at once, at 4 behind or ahead it stays for five seconds. The badge is hidden straight away in
// each case.
TEST_F(MotorcycleAITest, StopRemovesARivalLeftBehindAtOnceAndOthersAfterFiveSeconds) {
  const StopCase cases[] = {
      {"more than 5 behind the player", -5.5f, 0},
      {"4 behind", -4, 5},
      {"ahead", 10, 5},
  };
  MotorcycleHost& player = Player({0, 0, 0});
  for (const StopCase& c : cases) {
    MotorcycleAI& ai = Rival({2, 0, c.rivalZ});
    ai.host = &player;
    engine::Ref<engine::Node> racer = &ai.node();
    ai.Stop();
    EXPECT_FALSE(ai.rankMeshRender()->enabled()) << c.name;
    if (c.secondsKept == 0) {
      // The removal takes effect by the end of a frame, so the reference is checked one frame
      // later.
      Frames(1);
      EXPECT_FALSE(racer) << c.name;
      continue;
    }
    Frames(294);  // 4.9 s
    EXPECT_TRUE(racer) << c.name;
    // 306 frames in total, 5.1 s, which brackets the five-second delay.
    Frames(12);
    EXPECT_FALSE(racer) << c.name;
  }
}

struct BadgeCase {
  int rank;
  bool shown;
  engine::Vector2 offset;
};

// The sheet has two columns 0.36 apart and rows 0.125 apart. Rank r uses column r % 2 and row r /
// 2, so rank 3 gives (0.36, -0.125) and rank 6 gives (0, -0.375). Rank 0 only hides the badge and
// leaves the offset of the row before, so the order of the cases matters.
TEST_F(MotorcycleAITest, TheBadgeShowsTheRankOnItsSheet) {
  MotorcycleAI& ai = Rival({0, 0, 0});
  engine::MeshRenderer* badge = ai.rankMeshRender();
  ASSERT_NE(badge, nullptr);
  const BadgeCase cases[] = {
      {1, true, {0.36f, 0}}, {2, true, {0, -0.125f}}, {3, true, {0.36f, -0.125f}},
      {0, false, {0.36f, -0.125f}}, {6, true, {0, -0.375f}},
  };
  for (const BadgeCase& c : cases) {
    ai.rank = c.rank;
    ai.RankChanged();
    EXPECT_EQ(badge->enabled(), c.shown) << c.rank;
    engine::Vector2 offset = badge->material()->mainTextureOffset();
    EXPECT_NEAR(offset.x, c.offset.x, 1e-6f) << c.rank;
    EXPECT_NEAR(offset.y, c.offset.y, 1e-6f) << c.rank;
  }
}

// The faces lie in a grid of cells 0.25 wide and high: happy ones in the rows at -0.5 and -0.75,
// the others at 0 and -0.25.
TEST_F(MotorcycleAITest, TheEmojiPopsInUnscaledTimeWithAFaceOfItsMood) {
  MotorcycleAI& ai = Rival({0, 0, 0});
  // Each mood is asked for several times, because the face is picked from several cells and a new
  // emoji may follow while the last one is still showing.
  for (bool happy : {true, false, true, false, false, true}) {
    ai.ShowEmoji(happy);
    engine::Node* emoji = ai.emojiTransform();
    ASSERT_NE(emoji, nullptr);
    EXPECT_EQ(emoji->parent(), &ai.node());
    auto* renderer = emoji->GetInChildren<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    engine::Vector2 offset = renderer->material()->mainTextureOffset();
    // Turns the offset into a column number, which must be whole and between 0 and 3.
    float cellX = offset.x / 0.25f;
    EXPECT_NEAR(cellX, std::round(cellX), 1e-5f);
    EXPECT_GE(cellX, 0);
    EXPECT_LE(cellX, 3);
    if (happy) {
      EXPECT_TRUE(offset.y == -0.5f || offset.y == -0.75f) << offset.y;
    } else {
      EXPECT_TRUE(offset.y == 0 || offset.y == -0.25f) << offset.y;
    }
  }
  engine::Node* emoji = ai.emojiTransform();
  // At scale 0 any animation in scaled time would stand still, so the growth and shrinking below
  // can only come from unscaled time.
  engine::Time::SetScale(0);  // the slow motion of a kill does not hold it back
  Frames(24);
  EXPECT_NEAR(emoji->localScale().x, 1, 0.01f);
  Frames(48);  // 1.2 s
  EXPECT_NEAR(emoji->localScale().x, 0, 1e-4f);
  // The time scale is global and must be back at 1 for the tests that follow.
  engine::Time::SetScale(1);
}

TEST_F(MotorcycleAITest, TheRevengeMarkTintsTheSkinTheRivalRidesWith) {
  MotorcycleAI& ai = Rival({0, 0, 0});
  Driver* rider = ai.driver();
  ASSERT_NE(rider, nullptr);
  engine::Node* skin = rider->skinMesh();
  ASSERT_NE(skin, nullptr);
  // The rider carries its own skin under another name; "SkinMesh" is the player's, which the mark
  // must leave alone.
  ASSERT_NE(skin->name(), "SkinMesh");
  engine::Renderer* body = skin->GetInChildren<engine::Renderer>(true);
  ASSERT_NE(body, nullptr);
  // Copied before the mark is set, as the base for the expected tint and for the check that the
  // colour comes back.
  engine::Color own = body->sharedMaterial()->color();
  engine::Node* playerSkin = HalvikUtils::FindNodeByName(&rider->node(), "SkinMesh");
  engine::Renderer* playerBody = playerSkin ? playerSkin->GetInChildren<engine::Renderer>(true) : nullptr;
  engine::Color playerOwn = playerBody ? playerBody->sharedMaterial()->color() : engine::Color();

  ai.MarkRevenged();
  engine::Node* mark = ai.revengeObject();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->parent(), &ai.node());
  // The mark starts at zero size and has grown to full size 24 frames later.
  EXPECT_EQ(mark->localScale(), engine::Vector3::zero);
  engine::Color tinted = body->material()->color();
  // Each channel moves 85 % of the way to (0.63, 0.5, 0): a red of 1 becomes 1 - 0.37 * 0.85 =
  // 0.6855.
  EXPECT_NEAR(tinted.r, own.r + (0.63f - own.r) * 0.85f, 1e-4f);
  EXPECT_NEAR(tinted.g, own.g + (0.5f - own.g) * 0.85f, 1e-4f);
  EXPECT_NEAR(tinted.b, own.b + (0 - own.b) * 0.85f, 1e-4f);
  if (playerBody) {
    EXPECT_EQ(playerBody->sharedMaterial()->color(), playerOwn) << "the player's skin is not the rival's";
  }
  Frames(24);
  EXPECT_NEAR(mark->localScale().x, 1, 0.01f);

  ai.MarkRevenged();
  EXPECT_EQ(ai.revengeObject(), mark) << "one mark at a time";
  ai.ShowEmoji(true);
  EXPECT_EQ(ai.emojiTransform(), nullptr) << "no emoji while marked";

  ai.UnmarkRevenged();
  // The mark's node goes away with the frame, so the pointer is checked only after one has run.
  Frames(1);
  EXPECT_EQ(ai.revengeObject(), nullptr);
  EXPECT_EQ(body->material()->color(), own) << "the strength-0 colour leaves the skin as it was";
}

// A static box on `layer`, its centre at `at`.
void Block(engine::Vector3 at, engine::Vector3 size, int layer) {
  engine::Node& block = engine::Node::Create("Block");
  block.SetPosition(at);
  // The layer decides which casts see the box: ahead and sideways use different masks.
  block.SetLayer(layer);
  block.Add<engine::BoxCollider>().SetSize(size);
}

// Distances run from the rival's centre to the near face of what is hit. The box ahead has its
// centre at reach - 1 and is 1 deep, so the hit is at reach - 1.5.
TEST_F(MotorcycleAITest, TheRadarSweepsItsBoxAheadAndToTheSides) {
  MotorcycleAI& ai = Rival({0, 0, 0});
  ASSERT_FLOAT_EQ(ai.boxCastDistance, row.radarCastDistance);
  Frames(1);
  EXPECT_EQ(ai.forwardHitDistance(), AIRadar::kNoHit);
  EXPECT_EQ(ai.leftHitDistance(), AIRadar::kNoHit);
  EXPECT_EQ(ai.rightHitDistance(), AIRadar::kNoHit);
  engine::Vector3 own = ai.node().position();
  float reach = row.radarCastDistance;
  // Ahead within reach, and one beyond it; high above the road, where the box still sweeps.
  Block({own.x, 6, own.z + reach - 1}, {1, 1, 1}, engine::Layers::Obstacle);
  Block({own.x + 0.6f, 0.5f, own.z + reach + 3}, {1, 1, 1}, engine::Layers::Vehicle);
  // The road's edge on the left; an obstacle on the right, which the sideways casts do not see.
  Block({own.x - 4, 0.5f, own.z}, {1, 1, 40}, engine::Layers::Boundary);
  // Closer than anything else on the right, so if sideways casts saw obstacles, the no-hit check
  // below would fail.
  Block({own.x + 2, 0.5f, own.z}, {1, 1, 1}, engine::Layers::Obstacle);
  Frames(1);
  // Read again after each frame, because the rival may have moved and the distances are measured
  // from where it is now.
  own = ai.node().position();
  EXPECT_NEAR(ai.forwardHitDistance(), reach - 1.5f, 0.02f);
  EXPECT_NEAR(ai.leftHitDistance(), own.x + 3.5f, 0.02f);
  EXPECT_EQ(ai.rightHitDistance(), AIRadar::kNoHit);
  // Same side and a little further out, but on a layer the sideways casts do see; its near face is
  // at 2.5.
  Block({own.x + 3, 0.5f, own.z}, {1, 1, 1}, engine::Layers::Vehicle);
  Frames(1);
  own = ai.node().position();
  EXPECT_NEAR(ai.rightHitDistance(), 2.5f - own.x, 0.02f);
}

// Joins the real radar to the controller. The near faces of the edges are 5.5 away on the left and
// 3.5 on the right, so the roomier left side must win.
TEST_F(MotorcycleAITest, AfterPlayTheControllerTurnsAwayFromWhatTheRadarSees) {
  MotorcycleAI& ai = Rival({0, 0, 0});
  Block({0, 0.5f, row.radarCastDistance / 2}, {1, 1, 1}, engine::Layers::Obstacle);
  // The road's edges, the left one further away.
  Block({-6, 0.5f, 0}, {1, 1, 40}, engine::Layers::Boundary);
  Block({4, 0.5f, 0}, {1, 1, 40}, engine::Layers::Boundary);
  ai.Play();
  // Enough frames to enter "running", decide, enter "turning" and write the first swing of the
  // line.
  Frames(4);
  auto* state = ai.controller().aiControllerFSM.CurState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Name, "turning");
  EXPECT_TRUE(ai.controller().isTurnLeft) << "more room on the left";
  EXPECT_LT(ai.targetX, ai.node().position().x);
}

TEST_F(MotorcycleAITest, TheTrackSpawnsRivalsOnItsStartGrid) {
  // The same row may be used twice: each entry becomes a rival of its own, 4 further along the
  // track than the one before.
  map->InitPlayers({&row, &row});
  auto rivals = engine::Scenes::FindAll<MotorcycleAI>(true);
  ASSERT_EQ(rivals.size(), 2u);
  EXPECT_NEAR(rivals[0]->node().position().z, 4, 1e-4f);
  EXPECT_NEAR(rivals[1]->node().position().z, 8, 1e-4f);
}

}  // namespace

}  // namespace halvik
