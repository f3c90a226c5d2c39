// The demo player on the home page: it answers every popup open over the page, whatever its kind and
// order, waits for the player's vehicle that a trial offer creates only as it closes, and starts the race;
// a page that never gets its vehicle is a race that cannot start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/demo_home.h"
#include "app/demo_race.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "home/new_player_trial_panel.h"
#include "home/trial_panel.h"
#include "race/race_flow_fixture.h"

namespace halvik {
namespace {

class DemoHomeTest : public RaceFlowFixture {
 protected:
  static engine::Node& Layer(const char* name) {
    engine::Node* layer = engine::Scenes::FindNode(name);
    EXPECT_NE(layer, nullptr) << name;
    return *layer;
  }
  static engine::Node& Opened(engine::Node& layer, const char* name) {
    return engine::Node::Create(name, &layer);
  }
  // The home page as a visit with a trial offer leaves it: no vehicle until the offer closes.
  static void DropVehicle(GameScene& game) {
    if (MotorcycleHost* vehicle = game.host.get()) engine::Destroy(vehicle->node());
    game.host = nullptr;
  }
};

TEST_F(DemoHomeTest, AnswersEveryPopupThenStartsTheRace) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "weaponkey:");
  testing_support::ExpectLog(engine::LogLevel::Warning, "templatekay:");
  SetPlayTimes(0);
  GameScene& game = Build();
  DropVehicle(game);
  std::vector<bool> trialAnswers;
  int closed = 0;
  // The trial offer; declining it creates the vehicle and opens a popup of its own a moment later.
  auto& offer = LayoutShipped(TrialPanel::kLayout) ? WeaponTrialPanel::Create(Layer("PopupLayer"))
                                                   : Opened(Layer("PopupLayer"), "TrialPanel").Add<WeaponTrialPanel>();
  engine::Ref<GameScene> live(&game);
  offer.onCallback.Add([&, live](bool isClose) {
    trialAnswers.push_back(isClose);
    if (!live) return;
    live->host = live->CreateMotorHost(engine::Vector3(0, 0, 0));
    Opened(Layer("PopupLayer"), "LatePopup").Add<PopupPanel>().onClose.Add([&] { ++closed; });
  });
  Opened(Layer("PopupLayer"), "PairOffer").Add<NewPlayerTrialPanel>();
  Opened(Layer("TopLayer"), "Rewards").Add<PopupPanel>().onClose.Add([&] { ++closed; });
  // A layout the demo knows no class of, closed by its close button.
  engine::Node& gift = Opened(Layer("TopLayer"), "SomeGiftPanel");
  engine::Ref<engine::Node> giftRef(&gift);
  Opened(gift, "closeBtn").Add<CustomButton>().onClick.Add([giftRef] {
    if (engine::Node* node = giftRef.get()) engine::Destroy(*node);
  });
  EXPECT_EQ(OpenPopups().size(), 4u);

  DemoRaceReport report;
  bool ended = PlayDemoRace(report);
  EXPECT_TRUE(report.started) << report.line;
  EXPECT_TRUE(ended) << report.line;
  EXPECT_EQ(trialAnswers, std::vector<bool>{true}) << "declined once";
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(giftRef) << "closed by its button";
}

TEST_F(DemoHomeTest, AVisitWithoutAVehicleIsARaceThatCannotStart) {
  // The first level ever: the home page offers no trial, which would create the vehicle as it closes.
  SetPlayTimes(0);
  GameScene& game = Build();
  DropVehicle(game);
  DemoRaceReport report;
  EXPECT_FALSE(PlayDemoRace(report));
  EXPECT_FALSE(report.started);
  EXPECT_EQ(report.line, "the player's vehicle was not created");
  EXPECT_FALSE(game.isGamePlaying);
}

}  // namespace
}  // namespace halvik
