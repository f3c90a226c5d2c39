// The developer cheat panel: reachable from the settings popup's version label on builds whose channel
// type is None and on no other; its currency buttons, its level moves with the text following each, and
// its close, which reloads the game scene after a level move and only then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/enum_names.h"
#include "engine/scene.h"
#include "engine/ui/selectable.h"
#include "features/setting_fixture.h"
#include "framework/loading_scene.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "support/log_watch.h"
#include "tools/cheating_box.h"

namespace halvik {
namespace {

using setting_test::SettingFixture;
using testing_support::ExpectLog;

// Drives the panel through its own buttons and reads the outcome from GameManager, ThemeManager,
// the saved values and LoadingScene. Open() creates the box, lets it settle and returns the single
// live one, so a test holds at most one panel at a time. The tests then watch needReloadScene:
// level presses set it, currency presses leave it alone, and the close press acts on it.
class CheatingBoxTest : public SettingFixture {
 protected:
  void TearDown() override {
    ThemeManager::Reset();
    SettingFixture::TearDown();
  }
  CheatingBox& Open() {
    CheatingBox::Create();
    Settle();
    return Only<CheatingBox>();
  }
  static void Press(CheatingBox& box, const std::string& name) { Child(box, name).Get<engine::ui::Button>()->onClick.Invoke(); }
};

TEST_F(CheatingBoxTest, OnlyBuildsWithoutAChannelReachThePanel) {
  // Walks the whole enum, so a channel type added later is tested too and is expected to stay
  // locked out.
  for (const EnumMember& member : EnumMembers<ChannelType>::list) {
    const auto type = static_cast<ChannelType>(member.value);
    SCOPED_TRACE(member.name);
    UseChannelType(type);
    const bool reachable = type == ChannelType::None;
    SettingPage* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Child(*page, "version").Get<CustomButton>()->enabled(), reachable);
    // The same number of taps goes to every type, so on the others it is the channel that keeps
    // the panel shut, not too few taps.
    for (int i = 0; i < SettingPage::kCheatEntryTaps; ++i) Click(*page, "version");
    Frames(130);
    EXPECT_EQ(Live<CheatingBox>().size(), reachable ? 1u : 0u);
    EXPECT_EQ(Live<SettingPage>().empty(), reachable) << "the entry closes the settings popup";
    // Either the panel or the settings popup is left over, depending on the type. Both are cleared
    // so that the next round's Live counts start from zero.
    for (CheatingBox* box : Live<CheatingBox>()) engine::DestroyImmediate(&box->node());
    for (SettingPage* open : Live<SettingPage>()) open->PressClose();
    Settle();
  }
}

TEST_F(CheatingBoxTest, CurrencyButtonsAddTheirAmountsWithTheCheatingReason) {
  struct Case {
    const char* button;
    int coin, gem, flag;
  };
  const std::vector<Case> cases{
      {"addcoin100", 100, 0, 0},   {"addcoin1000", 1000, 0, 0}, {"addcoin10000", 10000, 0, 0},
      {"addgem100", 0, 100, 0},    {"addgem1000", 0, 1000, 0},  {"addgem10000", 0, 10000, 0},
      {"addflag100", 0, 0, 100},
  };
  CheatingBox& box = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // One box serves all cases and the totals pile up, so each press is measured against a fresh
    // snapshot: addcoin1000 after addcoin100 must read 1000, not 1100.
    const int coin = GameManager::coin(), gem = GameManager::gem(), flag = GameManager::flag();
    Press(box, c.button);
    EXPECT_EQ(GameManager::coin() - coin, c.coin);
    EXPECT_EQ(GameManager::gem() - gem, c.gem);
    EXPECT_EQ(GameManager::flag() - flag, c.flag);
    ASSERT_NE(Last("gt_get_coins"), nullptr);
    EXPECT_EQ(Last("gt_get_coins")->Param("method"), "cheating");
  }
  EXPECT_FALSE(box.needReloadScene);
}

TEST_F(CheatingBoxTest, LevelButtonsMoveTheCounterAndTheTextFollows) {
  CheatingBox& box = Open();
  EXPECT_EQ(TextOf(box, "level"), "第1关");
  Press(box, "preLevel");
  EXPECT_EQ(ThemeManager::Instance().playTimes(), 0) << "no level before the first";
  EXPECT_EQ(TextOf(box, "level"), "第1关");
  EXPECT_TRUE(box.needReloadScene) << "still a level move";
  // The counter starts at 0 and the label shows one more: three presses give 3 and 第4关, then one
  // back gives 2 and 第3关.
  for (int i = 0; i < 3; ++i) Press(box, "nextLevel");
  EXPECT_EQ(ThemeManager::Instance().playTimes(), 3);
  EXPECT_EQ(TextOf(box, "level"), "第4关");
  Press(box, "preLevel");
  EXPECT_EQ(TextOf(box, "level"), "第3关");
  EXPECT_EQ(SDKControllerBase::GetInt("gamePlayTimes"), 2) << "saved at once";
}

TEST_F(CheatingBoxTest, CloseWithoutALevelMoveOnlyRemovesThePanel) {
  CheatingBox& box = Open();
  Press(box, "addcoin100");
  // The node outlives the close press until the next frame, so `box` can still be pressed below;
  // after Frames(1) only the Ref may be asked.
  engine::Ref<CheatingBox> ref(&box);
  const int coin = GameManager::coin();
  Click(box, "close");
  Click(box, "close");
  Press(box, "addcoin1000");
  Press(box, "nextLevel");
  EXPECT_EQ(GameManager::coin(), coin) << "nothing pays after the close press";
  EXPECT_FALSE(box.needReloadScene);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(LoadingScene::Loading);
}

// After a level move close reloads the game scene; while another switch runs the request is dropped and
// the panel stays, so a later close can try again.
TEST_F(CheatingBoxTest, CloseAfterALevelMoveReloadsTheGameScene) {
  ExpectLog(engine::LogLevel::Error, "without it");
  // An empty scene under this name is enough, as only the switch itself is checked.
  engine::Scenes::Register("GameScene", [](engine::Scene&) {});
  CheatingBox& box = Open();
  engine::Ref<CheatingBox> ref(&box);
  Press(box, "nextLevel");
  // Set by hand to stand for a switch already under way, and cleared before the second close.
  LoadingScene::Loading = true;
  Click(box, "close");
  Frames(1);
  EXPECT_TRUE(ref) << "the running switch drops the request";
  LoadingScene::Loading = false;
  Click(box, "close");
  EXPECT_TRUE(LoadingScene::Loading);
  EXPECT_EQ(LoadingScene::NextScene, "GameScene");
  Frames(5);
  EXPECT_FALSE(ref) << "gone with the old scene";
}

}  // namespace
}  // namespace halvik
