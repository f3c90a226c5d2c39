// The race HUD's floating numbers: where a copy of the template lands, what it says, how it rises and
// fades on unscaled time and ends on game time, and which instance racers reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_fixture.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "race/game_world_level_info.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

int Seconds(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

class GameWorldLevelInfoTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameManager::ResetForTests();
    Node& eye = Node::Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.Add<engine::Camera>();
    canvas = &MakeCanvas();
    topLayer = &Node::Create("TopLayer", &canvas->node());
    ui::Rect::Ensure(*topLayer);
    hud = &GameWorldLevelInfo::Create(*topLayer);
    Frames(1);  // the canvas lays itself out
  }
  void TearDown() override {
    GameManager::ResetForTests();
    UiFixture::TearDown();
  }

  // The live copies of the template, in creation order.
  std::vector<Node*> Copies() const {
    std::vector<Node*> out;
    for (int i = 0; i < topLayer->ChildCount(); ++i) {
      Node* child = topLayer->Child(i);
      if (child != &hud->node() && !child->destroyPending()) out.push_back(child);
    }
    return out;
  }
  static ui::Text& TextOf(Node& copy) { return *copy.Get<ui::Text>(); }

  ui::Canvas* canvas = nullptr;
  Node* topLayer = nullptr;
  GameWorldLevelInfo* hud = nullptr;
};

TEST_F(GameWorldLevelInfoTest, RacersReachTheLiveInstanceOnly) {
  EXPECT_EQ(GameWorldLevelInfo::current(), hud);
  engine::Destroy(hud->node());
  Frames(1);
  EXPECT_EQ(GameWorldLevelInfo::current(), nullptr);
}

TEST_F(GameWorldLevelInfoTest, ACopyLandsOnTheHudCanvasOneMetreAboveTheAnchor) {
  // Straight ahead of the camera once raised by 1: the screen's centre.
  Node* copy = hud->ShowFloatingText(Vector3(0, -1, 10), "12", engine::Color(0, 1, 0, 1), 1.25f, 0.35f, 2);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_EQ(copy->parent(), topLayer);
  EXPECT_TRUE(copy->activeInHierarchy());
  // The canvas is an overlay: its world units are screen pixels.
  EXPECT_NEAR(copy->position().x, 360, 0.5f);
  EXPECT_NEAR(copy->position().y, 640, 0.5f);
  EXPECT_FLOAT_EQ(copy->localScale().x, 1.25f);
  EXPECT_EQ(TextOf(*copy).text(), "12");
  // The template itself stays hidden and unchanged.
  Node* flyNumber = hud->node().Find("aiFlyNumber");
  ASSERT_NE(flyNumber, nullptr);
  EXPECT_FALSE(flyNumber->activeSelf());
  EXPECT_EQ(flyNumber->Get<ui::Text>()->text(), "0");
}

// The number rises 20 units in 1 s and holds its alpha for 0.85 s, then fades over the fade time, on
// unscaled time at any time scale; its end counts game time, so slow motion keeps the faded copy longer.
class FloatingClockTest : public GameWorldLevelInfoTest, public ::testing::WithParamInterface<float> {};

TEST_P(FloatingClockTest, RisesAndFadesOnUnscaledTimeAndEndsOnGameTime) {
  const float scale = GetParam();
  engine::Time::SetScale(scale);
  Node* copy = hud->ShowFloatingText(Vector3(0, 0, 10), "Miss", engine::Color(0, 1, 0, 1), 1.25f, 0.35f, 2);
  ASSERT_NE(copy, nullptr);
  engine::Ref<Node> handle(copy);
  float startY = copy->localPosition().y;

  Frames(Seconds(0.5f) + 1);  // tweens start moving in the frame after they are made
  EXPECT_NEAR(copy->localPosition().y - startY, 10, 0.5f);
  EXPECT_FLOAT_EQ(TextOf(*copy).color().a, 1);

  Frames(Seconds(0.5f));  // 1 s
  EXPECT_NEAR(copy->localPosition().y - startY, 20, 1e-3);
  float alpha = TextOf(*copy).color().a;
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 1);

  Frames(Seconds(0.25f));  // 1.25 s: 0.85 + 0.35 passed
  EXPECT_FLOAT_EQ(TextOf(*copy).color().a, 0);
  EXPECT_NEAR(copy->localPosition().y - startY, 20, 1e-3);

  Frames(Seconds(0.6f));  // 1.85 s
  EXPECT_TRUE(handle);
  Frames(Seconds(0.2f));  // 2.05 s: 2 s of game time only at full speed
  EXPECT_EQ(static_cast<bool>(handle), scale < 1.0f);
  if (scale > 0) {
    Frames(Seconds(2.0f / scale - 2.05f) + 2);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(Copies().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(ScaledSlowAndPaused, FloatingClockTest, ::testing::Values(1.0f, 0.2f, 0.0f));

TEST_F(GameWorldLevelInfoTest, EachCallMakesItsOwnCopy) {
  hud->ShowFloatingText(Vector3(0, 0, 10), "a", engine::Color(1, 0, 0, 1), 1, 0.2f, 1.5f);
  Frames(Seconds(0.5f));
  hud->ShowFloatingText(Vector3(0, 0, 10), "b", engine::Color(1, 0, 0, 1), 1, 0.2f, 1.5f);
  ASSERT_EQ(Copies().size(), 2u);
  Frames(Seconds(1.1f));  // the first has ended, the second lives on
  std::vector<Node*> left = Copies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(TextOf(*left[0]).text(), "b");
}

TEST(GameWorldLevelInfoColour, ReboundIsKeptAsGivenAndDrawsOpaqueMagenta) {
  engine::Color rebound = GameWorldLevelInfo::reboundColor();
  EXPECT_FLOAT_EQ(rebound.r, 248);
  EXPECT_FLOAT_EQ(rebound.g, 0);
  EXPECT_FLOAT_EQ(rebound.b, 255);
  EXPECT_FLOAT_EQ(rebound.a, 200);
  engine::Color32 drawn = rebound;
  EXPECT_EQ(drawn, engine::Color32(255, 0, 255, 255));
}

// The pre-race and in-race groups, on the shipped theme sequence.
class LevelInfoModeTest : public GameWorldLevelInfoTest {
 protected:
  void SetUp() override {
    GameWorldLevelInfoTest::SetUp();
    if (!GameManager::config) {
      auto rows = MainTemplate::Lis();
      GameManager::config = rows.empty() ? nullptr : rows.front();
    }
    ThemeManager::Instance();
  }
  void TearDown() override {
    ThemeManager::Reset();
    GameWorldLevelInfoTest::TearDown();
  }
  bool Active(const char* name) const {
    Node* found = hud->node().Find(name);
    if (!found) ADD_FAILURE() << "no node " << name;
    return found && found->activeSelf();
  }
  // Below the HUD at any depth.
  Node* Deep(const char* name) const {
    Node* found = HalvikUtils::FindNodeInAllChildren(&hud->node(), name);
    if (!found) ADD_FAILURE() << "no node " << name;
    return found;
  }
  std::string TextAt(const char* name) const {
    Node* found = Deep(name);
    return found ? found->Get<ui::Text>()->text() : "<none>";
  }
};

TEST_F(LevelInfoModeTest, EachModeShowsItsPreRaceGroupAndPlaySwitchesToTheRaceGroup) {
  using Mode = GameScene::SceneMode;
  const char* kGroups[] = {"launchNode", "challengeNode", "newyearBeastNode", "inGameNode", "bossNode"};
  struct Case {
    const char* name;
    Mode mode;
    LevelType type;
    const char* before;  // the one group shown before the race, or none
    const char* after;
    const char* bossTitleKey;
  };
  const Case cases[] = {
      {"normal level", Mode::normal, LevelType::normal, "launchNode", "inGameNode", nullptr},
      {"bonus level", Mode::normal, LevelType::bonus, "launchNode", "inGameNode", nullptr},
      {"boss level", Mode::normal, LevelType::boss, "launchNode", "bossNode", "@20002"},
      {"one-life challenge", Mode::challenge, LevelType::normal, "challengeNode", "inGameNode", nullptr},
      {"star war", Mode::newyear, LevelType::boss, "newyearBeastNode", "bossNode", "@29008"},
      {"boss challenge", Mode::challenge_boss, LevelType::boss, nullptr, "bossNode", "@20002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Destroy(hud->node());
    Frames(1);
    hud = &GameWorldLevelInfo::Create(*topLayer, c.type, c.mode);
    for (const char* group : kGroups) EXPECT_EQ(Active(group), c.before && std::string(group) == c.before) << group;
    hud->Play();
    for (const char* group : kGroups) EXPECT_EQ(Active(group), std::string(group) == c.after) << group;
    if (c.bossTitleKey) {
      EXPECT_EQ(TextAt("bossTitle"), GameManager::GetText(c.bossTitleKey));
    }
    Frames(2);  // the strip's layout load answers on a later frame
  }
}

TEST_F(LevelInfoModeTest, NormalAndBonusLevelsFillTheCaptionLevelNumberAndBarColours) {
  const int played = ThemeManager::Instance().playTimes();
  hud->SetLevelTypeAndMode(LevelType::normal, GameScene::SceneMode::normal);
  EXPECT_EQ(TextAt("level"), GameManager::GetText("@2022", played + 1));
  EXPECT_EQ(TextAt("levelIndex"), std::to_string(played + 1));
  EXPECT_EQ(TextAt("description"), "");
  EXPECT_FALSE(hud->node().Find("inGameNode/start/diamond")->activeSelf());

  engine::Destroy(hud->node());
  Frames(1);
  hud = &GameWorldLevelInfo::Create(*topLayer, LevelType::bonus, GameScene::SceneMode::normal);
  EXPECT_EQ(TextAt("levelIndex"), "");
  EXPECT_EQ(TextAt("description"), GameManager::GetText("@19001"));
  EXPECT_TRUE(hud->node().Find("inGameNode/start/diamond")->activeSelf());
  EXPECT_EQ(hud->node().Find("inGameNode/start/bg")->Get<ui::Image>()->color(),
            engine::Color(0.99215686f, 0.40784314f, 0.5686275f, 1));
  EXPECT_EQ(hud->node().Find("inGameNode/gameProgress")->Get<ui::Image>()->color(),
            engine::Color(0.93333334f, 0.29411766f, 0.32156864f, 1));
}

TEST_F(LevelInfoModeTest, TheHudShowsAndHidesAtOnce) {
  auto* group = hud->node().Get<ui::CanvasGroup>();
  hud->Hide();
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_FALSE(group->interactable());
  EXPECT_FALSE(group->blocksRaycasts());
  hud->Show();
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(group->interactable());
  EXPECT_TRUE(group->blocksRaycasts());
}

// The strip of a theme of five levels, the third being played: a dot per level, 20 apart around the
// middle, green behind, yellow-orange now, white ahead; bonus and boss dots carry their tag.
TEST_F(LevelInfoModeTest, TheThemeStripHasADotPerLevelColouredByProgress) {
  const LevelType types[] = {LevelType::normal, LevelType::bonus, LevelType::boss, LevelType::normal, LevelType::boss};
  std::vector<LevelTemplate> levels(5);
  ThemeTemplate row;
  row.icon = "theme_desert";
  ThemeTemplate nextRow;
  nextRow.icon = "theme_snow";
  for (int i = 0; i < 5; ++i) {
    levels[static_cast<std::size_t>(i)].type = types[i];
    row.levelList.push_back(&levels[static_cast<std::size_t>(i)]);
  }
  Theme theme(row);
  Theme next(nextRow);
  theme.next = &next;
  ThemeManager& themes = ThemeManager::Instance();
  themes.currentTheme = &theme;
  themes.currentLevelIndexInTheme = 2;
  hud->SetLevelTypeAndMode(LevelType::boss, GameScene::SceneMode::normal);
  Frames(1);

  EXPECT_FLOAT_EQ(Deep("levelInfoBg")->Get<ui::Rect>()->sizeDelta().x, 420);
  EXPECT_EQ(Deep("currentThemeIcon")->Get<ui::Image>()->sprite(), PanexAtlas::GetSprite("theme_desert"));
  EXPECT_EQ(Deep("nextThemeIcon")->Get<ui::Image>()->sprite(), PanexAtlas::GetSprite("theme_snow"));
  Node* holder = Deep("levelNodes");
  ASSERT_NE(holder, nullptr);
  Node* dotTemplate = holder->Child(0);
  EXPECT_FALSE(dotTemplate->activeSelf());
  const float height = dotTemplate->Get<ui::Rect>()->sizeDelta().y;
  struct Dot {
    float x;
    engine::Color color;
    const char* tag;  // sprite of the tag, or none
    bool swings;
  };
  const engine::Color green(0.4745098f, 1, 0.2549020f, 1), now(1, 0.78431374f, 0, 1), white(1, 1, 1, 1);
  const Dot dots[] = {{-40, green, nullptr, false},
                      {-20, green, "game_diamond", false},
                      {0, now, "home_levelboss", true},
                      {20, white, nullptr, false},
                      {40, white, "home_levelboss", false}};
  ASSERT_EQ(holder->ChildCount(), 6);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Node& dot = *holder->Child(i + 1);
    const Dot& want = dots[i];
    EXPECT_TRUE(dot.activeSelf());
    EXPECT_EQ(dot.Get<ui::Rect>()->anchoredPosition(), engine::Vector2(want.x, 0));
    EXPECT_EQ(dot.Get<ui::Image>()->color(), want.color);
    Node* tag = dot.Find("tag");
    if (!want.tag) {
      EXPECT_TRUE(tag == nullptr || tag->destroyPending());
      EXPECT_FLOAT_EQ(dot.Get<ui::Rect>()->sizeDelta().y, height);
      continue;
    }
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Get<ui::Image>()->sprite(), PanexAtlas::GetSprite(want.tag));
    EXPECT_FLOAT_EQ(dot.Get<ui::Rect>()->sizeDelta().y, height + 12);
    EXPECT_EQ(engine::Tween::IsTweening(*tag), want.swings);
  }
  themes.currentTheme = nullptr;
}

}  // namespace
}  // namespace halvik
