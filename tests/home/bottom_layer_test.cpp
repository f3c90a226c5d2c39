// The bottom bar as its shipped layout builds it in each of the four scenes it links: a button leading to
// its own scene does nothing; the garage buttons are grey and inert below the opening level and the grade
// button until the second bronze grade; dots and sale badges mark what can be bought or claimed; and a
// garage opened from the bar starts on the day's sale item, then on an item the gems cover.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "framework/loading_scene.h"
#include "framework/scene_files.h"
#include "home/bottom_layer.h"
#include "home/home_fixture.h"
#include "home/motorcycle_scene.h"
#include "home/weapon_scene.h"
#include "progression/player_gaming_grade_data.h"
#include "progression/theme_manager.h"

namespace halvik {
namespace {

constexpr int kOpenLevel = 3;

class BottomLayerTest : public home_test::HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // The overlay scene ships; the four targets only need to exist.
    RegisterGameScenes();
    for (const char* name : {"GameScene", "MotorcycleScene", "WeaponScene", "GradeRewardScene"})
      engine::Scenes::Register(name, [](engine::Scene&) {});
    MotorcycleScene::selected = nullptr;
    WeaponScene::selected = nullptr;
  }
  void TearDown() override {
    MotorcycleScene::selected = nullptr;
    WeaponScene::selected = nullptr;
    HomeFixture::TearDown();
  }

  void WriteTables() override {
    HomeFixture::WriteTables();
    using progression_test::Row;
    using progression_test::SetTable;
    SetTable<ConstantTemplate>({Row<ConstantTemplate>(
        {{"key", "c1"}, {"initialGem", "20"}, {"initialCoin", "100"}, {"Home_Motor_OpenLevel", std::to_string(kOpenLevel)}})});
    SetTable<StringTemplate>({Row<StringTemplate>({{"key", "@2024"}, {"text", "Sale"}}),
                              Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}})});
    // In shop order: the item in use, one sold for gems, one on sale for an in-app price.
    auto motor = [](std::string key, std::map<std::string, std::string> extra) {
      extra["key"] = key;
      extra["name"] = "@m";
      extra["quality"] = "q1";
      extra["attribute"] = "ma1,ma2";
      if (!extra.contains("iapDiscount")) extra["iapDiscount"] = "1";
      if (!extra.contains("getIAPIndex")) extra["getIAPIndex"] = "-1";
      return Row<MotorcycleTemplate>(extra);
    };
    SetTable<MotorcycleTemplate>({motor("m1", {}), motor("m2", {{"getGemPrice", "50"}}),
                                  motor("m3", {{"getIAPIndex", "1"}, {"iapDiscount", "0.5"}})});
    auto weapon = [](std::string key, std::map<std::string, std::string> extra) {
      extra["key"] = key;
      extra["name"] = "@m";
      extra["quality"] = "q1";
      extra["attribute"] = "wa1,wa2,wa3";
      if (!extra.contains("iapDiscount")) extra["iapDiscount"] = "1";
      if (!extra.contains("getIAPIndex")) extra["getIAPIndex"] = "-1";
      return Row<WeaponTemplate>(extra);
    };
    SetTable<WeaponTemplate>({weapon("w1", {}), weapon("w2", {{"getGemPrice", "30"}}),
                              weapon("w3", {{"getIAPIndex", "1"}, {"iapDiscount", "0.5"}})});
    SetTable<MainTemplate>({Row<MainTemplate>({{"key", "1001"}, {"constant", "c1"}, {"themes", "tl1"},
                                               {"Shop_Weapon", "w1,w2,w3"}, {"Shop_Motorcycle", "m1,m2,m3"}})});
  }

  // A fresh fixture: each press below starts from a quiet loader and an untouched store.
  void Fresh() {
    TearDown();
    SetUp();
  }
  static void PlayLevels(int count) {
    SDKControllerBase::SetInt("gamePlayTimes", count);
    ThemeManager::Reset();
  }
  // The grade states, stars at the second bronze grade of the shipped table.
  static void Grades(const char* states) {
    engine::Prefs::SetString("GradeGamingData", states);
    engine::Prefs::SetInt("GradeCurrStarCount", 3);
  }

  // The bar built into a scene of that name, its start step run and its dots arrived.
  BottomLayer& BarIn(const std::string& sceneName) {
    engine::Scenes::SetActive(engine::Scenes::CreateEmpty(sceneName));
    auto layout = engine::Assets::Load<engine::ObjectTemplate>("UI/Prefabs/BottomLayer");
    engine::Node& canvas = engine::Node::Create("Canvas");
    canvas.Add<engine::ui::Canvas>();
    BottomLayer* bar = engine::Templates::Instantiate(*layout, &canvas).Get<BottomLayer>();
    if (!bar) throw std::runtime_error("the layout has no bar");
    Settle();
    return *bar;
  }
  static engine::Node& Button(BottomLayer& bar, const std::string& name) { return Child(bar, name); }
  static bool Inert(engine::Node& button) { return !button.Get<CustomButton>()->enabled(); }
  static engine::Color Colour(engine::Node& button) { return button.Get<engine::ui::Image>()->color(); }
  static engine::Node* Dot(engine::Node& parent) { return parent.Find(BottomLayer::kDotHintName); }
};

TEST_F(BottomLayerTest, AButtonLeadingToItsOwnSceneDoesNothing) {
  const char* scenes[] = {"MotorcycleScene", "WeaponScene", "GradeRewardScene", "GameScene"};
  const char* buttons[] = {"motorBtn", "weaponBtn", "gradeBtn", "homeBtn"};
  for (int s = 0; s < 4; ++s) {
    for (int b = 0; b < 4; ++b) {
      SCOPED_TRACE(std::string(buttons[b]) + " in " + scenes[s]);
      Fresh();
      PlayLevels(kOpenLevel);
      Grades("1;2;0");
      BottomLayer& bar = BarIn(scenes[s]);
      EXPECT_EQ(bar.currentScene, scenes[s]);
      events.clear();
      Click(bar, buttons[b]);
      if (s == b) {
        EXPECT_FALSE(LoadingScene::Loading);
        EXPECT_EQ(Count("gt_all_button_click"), 0);
      } else {
        EXPECT_TRUE(LoadingScene::Loading);
        EXPECT_EQ(LoadingScene::NextScene, scenes[b]);
      }
    }
  }
}

TEST_F(BottomLayerTest, GarageButtonsOpenAtTheOpeningLevelWithTheirDotsAndSaleBadges) {
  struct Case {
    int played;
    bool open;
  };
  for (Case c : {Case{kOpenLevel - 1, false}, Case{kOpenLevel, true}}) {
    SCOPED_TRACE(c.played);
    Fresh();
    GameManager::AddGem(100, "test");  // both gem items are affordable
    PlayLevels(c.played);
    BottomLayer& bar = BarIn("GameScene");
    engine::Node& motor = Button(bar, "motorBtn");
    engine::Node& weapon = Button(bar, "weaponBtn");
    EXPECT_EQ(Inert(motor), !c.open);
    EXPECT_EQ(Inert(weapon), !c.open);
    EXPECT_EQ(motor.Get<engine::ui::Shadow>()->enabled(), c.open);
    EXPECT_EQ(Colour(motor), c.open ? BottomLayer::kMotorOpen : BottomLayer::kMotorLocked);
    EXPECT_EQ(Colour(weapon), c.open ? BottomLayer::kWeaponOpen : BottomLayer::kWeaponLocked);
    EXPECT_EQ(Dot(motor) != nullptr, c.open);
    EXPECT_EQ(Dot(weapon) != nullptr, c.open);
    EXPECT_EQ(Shown(bar, "motorDiscount"), c.open);
    EXPECT_EQ(Shown(bar, "weaponDiscount"), c.open);
    if (c.open) {
      ASSERT_TRUE(Dot(motor) && Dot(weapon));
      EXPECT_EQ(Child(bar, "motorDiscount").Child(0)->Get<engine::ui::Text>()->text(), "Sale");
      // The weapon's dot mirrors the motorcycle's to the top-left corner.
      auto* motorDot = Dot(motor)->Get<engine::ui::Rect>();
      auto* weaponDot = Dot(weapon)->Get<engine::ui::Rect>();
      EXPECT_EQ(weaponDot->anchorMin(), engine::Vector2(0, 1));
      EXPECT_EQ(weaponDot->anchorMax(), engine::Vector2(0, 1));
      EXPECT_EQ(weaponDot->anchoredPosition().x, -motorDot->anchoredPosition().x);
      EXPECT_EQ(weaponDot->anchoredPosition().y, motorDot->anchoredPosition().y);
    }
  }
}

TEST_F(BottomLayerTest, TheGradeButtonOpensAtTheSecondBronzeGradeAndItsDotFollowsTheWaitingRewards) {
  PlayLevels(kOpenLevel);
  {
    Grades("2;0;0");  // only the first grade reached
    BottomLayer& bar = BarIn("GameScene");
    engine::Node& grade = Button(bar, "gradeBtn");
    EXPECT_TRUE(Inert(grade));
    EXPECT_EQ(Colour(grade), BottomLayer::kGradeLocked);
    EXPECT_EQ(Dot(Child(bar, "gradeImage")), nullptr);
  }
  Grades("2;2;0");
  BottomLayer& bar = BarIn("MotorcycleScene");
  engine::Node& grade = Button(bar, "gradeBtn");
  EXPECT_FALSE(Inert(grade));
  EXPECT_EQ(Colour(grade), BottomLayer::kGradeOpen);
  engine::Node* dot = Dot(Child(bar, "gradeImage"));
  ASSERT_NE(dot, nullptr);
  auto plain = engine::Assets::Load<engine::ObjectTemplate>(BottomLayer::kDotHintLayout);
  engine::Node& reference = engine::Templates::Instantiate(*plain, nullptr);
  EXPECT_EQ(dot->Get<engine::ui::Rect>()->anchoredPosition(),
            reference.Get<engine::ui::Rect>()->anchoredPosition() + engine::Vector2(10, 10));

  // One claim leaves a grade waiting: the dot stays; the last claim hides it.
  PlayerGamingGradeData::Ins().LoadData();
  PlayerGamingGradeData::Ins().GetGradeReward(1);
  EventController::getGradeRewardEvent.Invoke(1);
  EXPECT_TRUE(dot->activeSelf());
  PlayerGamingGradeData::Ins().GetGradeReward(2);
  EventController::getGradeRewardEvent.Invoke(2);
  EXPECT_FALSE(dot->activeSelf());
}

TEST_F(BottomLayerTest, AGarageStartsOnTheDaysSaleItemThenOnAnAffordableOne) {
  struct Case {
    const char* name;
    bool visitedToday;
    int gems;  // added to the 20 the player starts with
    const char* motor;
    const char* weapon;
  };
  const Case cases[] = {
      {"first visit of the day", false, 100, "m3", "w3"},
      {"again the same day", true, 100, "m2", "w2"},
      {"again, nothing affordable", true, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* button : {"motorBtn", "weaponBtn"}) {
      Fresh();
      PlayLevels(kOpenLevel);
      engine::Prefs::SetInt("motorcyclescene_lastenterdays", c.visitedToday ? GameManager::nowDay() : GameManager::nowDay() - 1);
      engine::Prefs::SetInt("weaponscene_lastenterdays", c.visitedToday ? GameManager::nowDay() : GameManager::nowDay() - 1);
      GameManager::AddGem(c.gems, "test");
      BottomLayer& bar = BarIn("GradeRewardScene");
      Click(bar, button);
      if (std::string(button) == "motorBtn") {
        EXPECT_EQ(MotorcycleScene::selected, c.motor ? &Motor(c.motor) : nullptr);
      } else {
        EXPECT_EQ(WeaponScene::selected, c.weapon ? &Weapon(c.weapon) : nullptr);
      }
    }
  }
}

}  // namespace
}  // namespace halvik
