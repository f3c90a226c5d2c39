// The race HUD over a set-up race: the floating numbers of every operation (text, colour, size, place,
// fade and lifetime), the road-vehicle info box, the progress bar with the rank label, and the boss bar.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/halvik_utils.h"
#include "progression/game_manager.h"
#include "race/game_world_level_info.h"
#include "race_hud_fixture.h"
#include "world/ai_hp_bar.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/map_unit_vehicle.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::Node;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;
int Seconds(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

// A boss with a row, HP and text anchor of the test's choosing, not playing.
class BossDouble final : public Boss {
 public:
  void Setup(const BossTemplate& row, int hp, Node* textAnchor, Node* aim) {
    mTemplate = &row;
    mHP = hp;
    flyTextTarget_ = textAnchor;
    attackTarget_ = aim;
  }
  void SetHP(int hp) { mHP = hp; }
};

class RaceHudTest : public RaceHudFixture {
 protected:
  void SetUp() override {
    RaceHudFixture::SetUp();
    if (HasFatalFailure()) return;
    rider = host->driver();
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(rider->weapon(), nullptr);
    ASSERT_NE(rider->weaponAttribute(), nullptr);
    // Copies of the player's weapon rows that always roll a critical or spend a revenge store.
    for (auto [feature, row, attr] : {std::tuple{WeaponFeatures::critical, &criticalWeapon, &criticalAttribute},
                                      std::tuple{WeaponFeatures::revenge, &revengeWeapon, &revengeAttribute}}) {
      *row = *rider->weapon();
      *attr = *rider->weaponAttribute();
      row->features = feature;
      attr->features_criticalPercen = 1;
      attr->features_revenge = 1;
      row->attributeList = {attr};
    }
    templateColor = hud->vvaiFlyNumber()->Get<ui::Text>()->color();
  }

  // The player's rider's last hit: `atk`, with the HUD's flags as asked.
  void LastHit(int atk, bool critical, bool revenge) {
    const int unlock = GameManager::config->constant->Equipment_unLock_FeaturesLevel;
    (void)rider->LastAttckIsCritical();
    (void)rider->LastAttckIsRevenge();
    if (critical) {
      rider->SetWeapon(criticalWeapon, unlock);
      rider->ATK();
    }
    if (revenge) {
      rider->SetWeapon(revengeWeapon, unlock);
      rider->accumulateDamage = 100;
      rider->ATK();
    }
    rider->lastATK = atk;
  }

  // The copies of the number template on the top layer, newest last.
  std::vector<Node*> Copies() const {
    std::vector<Node*> out;
    for (int i = 0; i < topLayer->ChildCount(); ++i) {
      Node* child = topLayer->Child(i);
      if (child != &hud->node() && !child->destroyPending()) out.push_back(child);
    }
    return out;
  }

  MapUnitVehicle& Vehicle(int hp, int hpMax) {
    Node& node = Node::Create("RoadVehicle");
    node.SetPosition(host->node().position() + Vector3(1, 0, 12));
    auto& vehicle = node.Add<MapUnitVehicle>();
    vehicle.HP = hp;
    vehicle.HPMax = hpMax;
    return vehicle;
  }

  BossDouble& MakeBoss(int hp, int maxHP) {
    bossRow.maxHP = maxHP;
    Node& root = Node::Create("Boss");
    root.SetPosition(host->node().position() + Vector3(0, 0, 15));
    Node& text = Node::Create("flyTextTarget", &root);
    text.SetLocalPosition({0, 2, 0});
    Node& aim = Node::Create("attackTarget", &root);
    aim.SetLocalPosition({0.5f, 1, 0});
    auto& boss = root.Add<BossDouble>();
    boss.Setup(bossRow, hp, &text, &aim);
    return boss;
  }

  Driver* rider = nullptr;
  WeaponTemplate criticalWeapon, revengeWeapon;
  WeaponAttributeTemplate criticalAttribute, revengeAttribute;
  BossTemplate bossRow;
  Color templateColor;
};

// Every floating number: what it says, its colour and size, where it lands, how long it stays opaque
// and when it is gone.
TEST_F(RaceHudTest, EachFloatingNumberHasItsTextColourSizeFadeAndLifetime) {
  hud->host = host;
  const std::string crit = GameManager::GetText("@1014"), revenge = GameManager::GetText("@1016");
  const std::string rebound = GameManager::GetText("@1020"), steal = GameManager::GetText("@1015");
  const Color red(1, 0, 0, 1), purple(0.7058824f, 0, 1, 1);
  MotorcycleAI& rival = *rivals.front();
  ASSERT_NE(rival.driver(), nullptr);
  BossDouble& boss = MakeBoss(800, 1000);
  MapUnitVehicle& vehicle = Vehicle(40, 100);
  const Vector3 rivalTorso = rival.driver()->torsoBone()->position();
  const Vector3 hostTorso = rider->torsoBone()->position();

  struct Case {
    const char* name;
    bool critical;
    bool revenge;
    std::function<void()> show;
    std::string text;
    std::optional<Color> color;  // none: the template's
    float scale;
    Vector3 anchor;  // world point the number sits over, rise included
    float fade;
    float lifetime;
  };
  const Case cases[] = {
      {"rival, plain hit", false, false, [&] { hud->ShowAttackAI(rival); }, "37", std::nullopt, 1, rivalTorso + Vector3(0, 1, 0), 0.2f, 1.5f},
      {"rival, critical", true, false, [&] { hud->ShowAttackAI(rival); }, crit + "37", red, 1.25f, rivalTorso + Vector3(0, 1, 0), 0.35f, 2},
      {"rival, revenge", false, true, [&] { hud->ShowAttackAI(rival); }, revenge + "37", purple, 1.25f, rivalTorso + Vector3(0, 1, 0), 0.35f, 2},
      {"rival, critical revenge", true, true, [&] { hud->ShowAttackAI(rival); }, crit + revenge + "37", purple, 1.5625f, rivalTorso + Vector3(0, 1, 0), 0.35f, 2},
      {"road vehicle", true, false, [&] { hud->ShowAttackVehicle(vehicle); }, "37", std::nullopt, 1, vehicle.GetGunAttackPosition() + Vector3(0, 2, 0), 0.15f, 1},
      {"boss, plain hit", false, false, [&] { hud->ShowAttackBoss(boss, 55, false); }, "55", std::nullopt, 1, boss.flyTextTarget()->position() + Vector3(0, 1, 0), 0.2f, 1.5f},
      {"boss, critical revenge", true, true, [&] { hud->ShowAttackBoss(boss, 55, false); }, crit + revenge + "55", purple, 1.25f, boss.flyTextTarget()->position() + Vector3(0, 1, 0), 0.35f, 2},
      {"boss, rocket after a plain hit", false, false, [&] { hud->ShowAttackBoss(boss, 300, true); }, "300", red, 1.25f, boss.flyTextTarget()->position() + Vector3(0, 1, 0), 0.35f, 2},
      {"boss, rocket after a revenge hit", false, true, [&] { hud->ShowAttackBoss(boss, 300, true); }, revenge + "300", red, 1.25f, boss.flyTextTarget()->position() + Vector3(0, 1, 0), 0.35f, 2},
      {"boss rebound", false, false, [&] { hud->ShowReboundHP(boss, 12); }, rebound + "12", GameWorldLevelInfo::reboundColor(), 1.25f, boss.GetGunAttackPosition() + Vector3(0, 1, 0), 0.35f, 2},
      {"miss", false, false, [&] { hud->ShowMiss(*host); }, "Miss", Color(0, 1, 0, 1), 1.25f, hostTorso + Vector3(0, 1, 0), 0.35f, 2},
      {"life steal", false, false, [&] { hud->ShowAbsorbHP(*host, 9); }, steal + "9", red, 1.25f, hostTorso + Vector3(0, 1, 0), 0.35f, 2},
      {"racer rebound", false, false, [&] { hud->ShowReboundHP(*host, 4); }, rebound + "4", GameWorldLevelInfo::reboundColor(), 1.25f, hostTorso + Vector3(0, 1, 0), 0.35f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LastHit(37, c.critical, c.revenge);
    const Vector3 screen = Screen(c.anchor);
    c.show();
    std::vector<Node*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    Node& copy = *copies.front();
    engine::Ref<Node> handle(copy);
    auto& text = *copy.Get<ui::Text>();
    EXPECT_EQ(text.text(), c.text);
    EXPECT_EQ(text.color(), c.color.value_or(templateColor));
    EXPECT_FLOAT_EQ(copy.localScale().x, c.scale);
    EXPECT_NEAR(copy.position().x, screen.x, 0.5f);
    EXPECT_NEAR(copy.position().y, screen.y, 0.5f);
    // Hits on rivals and bosses read (and so clear) the rider's flags; a road vehicle's number ignores them.
    const bool vehicleCase = std::string(c.name) == "road vehicle";
    EXPECT_EQ(rider->LastAttckIsCritical(), vehicleCase && c.critical);
    EXPECT_EQ(rider->LastAttckIsRevenge(), vehicleCase && c.revenge);

    Frames(Seconds(0.85f));
    EXPECT_FLOAT_EQ(text.color().a, c.color.value_or(templateColor).a) << "opaque until 0.85 s";
    Frames(Seconds(c.fade / 2));
    EXPECT_NEAR(text.color().a / c.color.value_or(templateColor).a, 0.5f, 0.1f) << "half faded";
    Frames(Seconds(c.lifetime - 0.85f - c.fade / 2 - 0.05f));
    EXPECT_TRUE(handle) << "alive until its lifetime";
    Frames(Seconds(0.1f));
    EXPECT_FALSE(handle) << "gone after its lifetime";
  }
}

TEST_F(RaceHudTest, HitNumbersNeedThePlayerAndAnAttackOfAtLeastOne) {
  MotorcycleAI& rival = *rivals.front();
  MapUnitVehicle& vehicle = Vehicle(40, 100);
  BossDouble& boss = MakeBoss(800, 1000);
  LastHit(37, false, false);
  hud->ShowAttackAI(rival);
  hud->ShowAttackVehicle(vehicle);
  hud->ShowAttackBoss(boss, 20, true);
  EXPECT_TRUE(Copies().empty()) << "no player vehicle";

  hud->host = host;
  rider->lastATK = 0;
  hud->ShowAttackAI(rival);
  hud->ShowAttackVehicle(vehicle);
  EXPECT_TRUE(Copies().empty()) << "no attack value";
  EXPECT_FALSE(hud->isAIInfoShow);
  EXPECT_FLOAT_EQ(hud->vvaiInfoBox()->Get<ui::CanvasGroup>()->alpha(), 0);
  // The boss's number is the damage passed in, whatever the last attack was.
  hud->ShowAttackBoss(boss, 20, false);
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(RaceHudTest, ARivalHitAsksTheRivalForItsHpBarFromBeforeTheHit) {
  hud->host = host;
  MotorcycleAI& rival = *rivals.front();
  ASSERT_NE(rival.attribute(), nullptr);
  ASSERT_NE(rival.hpBar(), nullptr);
  const int maxHP = rival.attribute()->maxHP;
  rival.HP = maxHP / 2;
  LastHit(maxHP / 4, false, false);
  hud->ShowAttackAI(rival);
  auto* group = rival.hpBar()->node().Get<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  Frames(Seconds(0.3f));
  EXPECT_GT(group->alpha(), 0) << "the rival's bar shows";
}

// The info box of a hit road vehicle: slides in once, fades in, shows the HP falling from before the hit
// to now, and leaves 2 s later; a destroyed vehicle's box blinks out after 0.6 s.
TEST_F(RaceHudTest, TheVehicleInfoBoxSlidesInShowsTheHpDropAndLeaves) {
  hud->host = host;
  LastHit(20, false, false);
  MapUnitVehicle& vehicle = Vehicle(60, 100);
  ui::Rect& box = *hud->vvaiInfoBox_Rect();
  auto& group = *hud->vvaiInfoBox_CanvasGroup();
  Node& hp = *hud->vvaiHp();
  auto& mask = *hp.Get<ui::RectMask2D>();
  const float length = hp.parent()->Get<ui::Rect>()->rect().width;
  ASSERT_GT(length, 0);

  hud->ShowAttackVehicle(vehicle);
  EXPECT_TRUE(hud->isAIInfoShow);
  EXPECT_FLOAT_EQ(box.anchoredPosition().x, 200);
  EXPECT_NEAR(mask.padding().z, 0.2f * length, 1e-3) << "starts at the HP before the hit, 80 of 100";
  EXPECT_EQ(hud->vvaiName_Text()->text(), GameManager::GetText("@90021"));
  Frames(Seconds(0.35f));
  EXPECT_NEAR(box.anchoredPosition().x, 0, 1e-3);
  EXPECT_FLOAT_EQ(group.alpha(), 1);
  Frames(Seconds(0.3f));
  EXPECT_NEAR(mask.padding().z, 0.4f * length, 1e-3) << "ends at the HP now, 60 of 100";

  // A second hit 1 s after the first: no second slide, the fade-out starts again from this hit.
  Frames(Seconds(0.35f));
  vehicle.HP = 40;
  hud->ShowAttackVehicle(vehicle);
  EXPECT_NEAR(box.anchoredPosition().x, 0, 1e-3);
  EXPECT_NEAR(mask.padding().z, 0.4f * length, 1e-3);
  Frames(Seconds(1.5f));
  EXPECT_FLOAT_EQ(group.alpha(), 1) << "2.5 s after the first hit, 1.5 s after the second";
  EXPECT_TRUE(hud->isAIInfoShow);
  Frames(Seconds(0.7f));
  EXPECT_FLOAT_EQ(group.alpha(), 0);
  EXPECT_FALSE(hud->isAIInfoShow);

  // Destroyed by the hit: blinks 7 times from 0.6 s on, done by 0.6 + 7 x 0.15 s.
  vehicle.HP = 0;
  hud->ShowAttackVehicle(vehicle);
  EXPECT_FLOAT_EQ(box.anchoredPosition().x, 200) << "slides in again once it had left";
  Frames(Seconds(0.6f) + 5);
  EXPECT_LT(group.alpha(), 1) << "the blink has begun";
  Frames(Seconds(0.15f));
  EXPECT_GT(group.alpha(), 0) << "and comes back";
  EXPECT_TRUE(hud->isAIInfoShow);
  Frames(Seconds(1.0f));
  EXPECT_FLOAT_EQ(group.alpha(), 0);
  EXPECT_FALSE(hud->isAIInfoShow);
}

TEST_F(RaceHudTest, TheProgressBarFollowsTheTrackAndTheRankLabelChangesWithTheRank) {
  hud->SetLevelTypeAndMode(LevelType::normal, GameScene::SceneMode::normal);
  hud->Play();
  ui::Image& fill = *hud->vvgameProgress_Image();
  Node& mark = *hud->vvgameProgress()->Child(0);
  const float width = hud->vvgameProgress_Rect()->rect().width;
  Node& label = *hud->vvdescription();

  race->map()->gameProgress = 0.25f;
  Frames(1);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0) << "no track bound yet";
  EXPECT_EQ(hud->vvdescription_Text()->text(), "") << "no player bound yet";

  hud->gameWorldMap = race->map();
  hud->host = host;
  struct Step {
    float progress;
    int rank;
    bool punches;
  };
  // The first frame with a player always writes the label; later frames only when the rank changed.
  const Step steps[] = {{0.25f, 2, true}, {0.5f, 2, false}, {0.75f, 0, true}, {1, 0, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.progress);
    engine::Tween::Kill(label);
    race->map()->gameProgress = step.progress;
    host->rank = step.rank;
    Frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount(), step.progress);
    EXPECT_NEAR(mark.Get<ui::Rect>()->anchoredPosition().x, width * step.progress, 1e-3);
    EXPECT_EQ(hud->vvdescription_Text()->text(), GameManager::GetRank(step.rank));
    EXPECT_EQ(engine::Tween::IsTweening(label), step.punches);
  }
}

TEST_F(RaceHudTest, BonusLevelsShowProgressButNoRank) {
  hud->SetLevelTypeAndMode(LevelType::bonus, GameScene::SceneMode::normal);
  hud->Play();
  hud->gameWorldMap = race->map();
  hud->host = host;
  host->rank = 1;
  race->map()->gameProgress = 0.5f;
  Frames(1);
  EXPECT_FLOAT_EQ(hud->vvgameProgress_Image()->fillAmount(), 0.5f);
  EXPECT_EQ(hud->vvdescription_Text()->text(), GameManager::GetText("@19001"));
}

// The boss bar: empty until the boss is bound, then the mask uncovers HP / max HP of the bar and the
// marker sits at the fill's end; each change (and only a change) punches the bar.
TEST_F(RaceHudTest, TheBossBarShowsTheBossHpShareAndPunchesOnChange) {
  hud->SetLevelTypeAndMode(LevelType::boss, GameScene::SceneMode::challenge_boss);
  hud->Play();
  Node& bar = *hud->vvbossHpBG();
  Node& holder = *bar.Child(0);
  auto& mask = *holder.Child(0)->Get<ui::RectMask2D>();
  auto& mark = *holder.Child(1)->Get<ui::Rect>();
  const float length = holder.Get<ui::Rect>()->rect().width;
  ASSERT_GT(length, 0);
  Frames(1);
  EXPECT_NEAR(mask.padding().z, length, 1e-3) << "no boss: the bar is empty";

  BossDouble& boss = MakeBoss(1000, 1000);
  hud->boss = &boss;
  struct Step {
    int hp;
    bool punches;
  };
  const Step steps[] = {{1000, true}, {1000, false}, {600, true}, {0, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.hp);
    engine::Tween::Kill(bar);
    boss.SetHP(step.hp);
    Frames(1);
    const float f = static_cast<float>(step.hp) / 1000.0f;
    EXPECT_NEAR(mask.padding().z, (1 - f) * length, 1e-3);
    EXPECT_NEAR(mark.anchoredPosition().x, f * length, 1e-3);
    EXPECT_EQ(engine::Tween::IsTweening(bar), step.punches);
    EXPECT_EQ(hud->lastBossHP, step.hp);
  }
}

}  // namespace
}  // namespace halvik
