// Each shop popup opens with the framework's popup animation: its frame drops in from above and comes to
// rest, and the dimmer fades in, whichever way the popup was opened.
#include <gtest/gtest.h>

#include <functional>

#include "home/flag_get_box.h"
#include "home/gem_get_box.h"
#include "home/home_fixture.h"
#include "home/item_change_box.h"
#include "home/mystic_shop_panel.h"

namespace halvik {
namespace {

class PopupOpeningTest : public home_test::HomeFixture {};

TEST_F(PopupOpeningTest, EveryPopupDropsItsFrameInAndComesToRest) {
  struct Case {
    const char* name;
    std::function<void(engine::Node*)> open;
  };
  const Case cases[] = {
      {"free gems", [](engine::Node* layer) { GemGetBox::Create(layer, nullptr); }},
      {"free flags", [](engine::Node* layer) { FlagGetBox::Create(layer, nullptr); }},
      {"quick-get", [](engine::Node* layer) { WeaponChangeBox::Create(&Weapon("w2"), layer, nullptr); }},
      {"exchange", [](engine::Node* layer) { MysticShopPanel::Create(layer, nullptr, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(popupLayer);
    Frames(1);  // the layout arrives and the opening starts
    auto popups = Live<PopupPanel>();
    ASSERT_EQ(popups.size(), 1u);
    engine::Node& frame = Child(*popups.front(), "frame");
    EXPECT_GT(frame.localPosition().y, 100.0f);
    const float dimmer = Child(*popups.front(), "bg").Get<engine::ui::Image>()->color().a;
    Frames(60);
    EXPECT_NEAR(frame.localPosition().y, 0.0f, 0.01f);
    EXPECT_GT(Child(*popups.front(), "bg").Get<engine::ui::Image>()->color().a, dimmer);
    engine::Destroy(popups.front()->node());
    Frames(1);
  }
}

}  // namespace
}  // namespace halvik
