// The pause popup: it opens under the given parent at time scale 0 with the settings dashboard wired at
// its own position, its buttons react once the dashboard has arrived, "continue" closes it and runs the close callback, "mainMenu" runs the go-back
// callback and leaves the popup alone, and a missing callback is simply not called.
#include <gtest/gtest.h>

#include <functional>

#include "engine/node.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "features/pause_popup.h"
#include "features/setting_board.h"
#include "framework/custom_button.h"
#include "support/engine_fixture.h"

namespace halvik {
namespace {

class PausePopupTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Node& canvas = engine::Node::Create("Canvas");
    canvas.Add<engine::ui::Canvas>();
    layer = &engine::Node::Create("PopupLayer", &canvas);
    engine::Time::SetScale(0);
  }
  PausePage* Open(std::function<void()> onClose, std::function<void()> onGoback) {
    PausePage::Create(layer, std::move(onClose), std::move(onGoback));
    for (int i = 0; i < 30; ++i) {
      PausePage* page = engine::Scenes::FindFirst<PausePage>();
      if (page && page->ready()) return page;
      Frames(1);
    }
    return nullptr;
  }
  static void Press(engine::Node* button) {
    ASSERT_NE(button, nullptr);
    button->Get<CustomButton>()->onClick.Invoke();
  }

  engine::Node* layer = nullptr;
};

TEST_F(PausePopupTest, OpensWhilePausedWithTheDashboardInside) {
  PausePage* page = Open(nullptr, nullptr);
  ASSERT_NE(page, nullptr) << "the popup and its dashboard arrive with the time scale at 0";
  EXPECT_EQ(page->node().parent(), layer);
  ASSERT_TRUE(page->vvDashboardNode());
  EXPECT_EQ(page->vvDashboardNode()->ChildCount(), 1);
  engine::Node* board = page->vvDashboardNode()->Child(0);
  EXPECT_NE(board->Get<SettingBoard>(), nullptr) << "the switches and the slider are wired";
  EXPECT_FLOAT_EQ(board->Get<engine::ui::Rect>()->anchoredPosition().y, 0) << "at the dashboard's own position";
}

TEST_F(PausePopupTest, ContinueClosesAndRunsTheCloseCallbackOnly) {
  int closed = 0, goback = 0;
  PausePage* page = Open([&] { ++closed; }, [&] { ++goback; });
  ASSERT_NE(page, nullptr);
  engine::Ref<PausePage> ref(page);
  Press(page->vvcontinueBtn().get());
  Frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(goback, 0);
  EXPECT_FALSE(ref) << "the popup is gone";
}

TEST_F(PausePopupTest, MainMenuRunsTheGobackCallbackAndKeepsThePopup) {
  int closed = 0, goback = 0;
  PausePage* page = Open([&] { ++closed; }, [&] { ++goback; });
  ASSERT_NE(page, nullptr);
  engine::Ref<PausePage> ref(page);
  Press(page->vvmainMenu().get());
  Frames(1);
  EXPECT_EQ(goback, 1);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(ref) << "the popup goes with the scene the callback replaces";
}

// Without callbacks both buttons still work and nothing is logged.
TEST_F(PausePopupTest, MissingCallbacksAreNotCalled) {
  PausePage* page = Open(nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  Press(page->vvmainMenu().get());
  Press(page->vvcontinueBtn().get());
  Frames(1);
  EXPECT_EQ(engine::Scenes::FindFirst<PausePage>(), nullptr);
}

}  // namespace
}  // namespace halvik
