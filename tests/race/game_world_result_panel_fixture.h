#pragma once
// A small scene for the race-end popups: the progression build with the popups' texts and a few levels,
// a 720 x 1280 root canvas holding "PopupLayer", the shipped layouts, the build's channel chosen per
// test, and helpers to press a popup's buttons and to end a rewarded video (watched, closed early, or
// none available).

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "platform/event_controller.h"
#include "platform/publish_setting.h"
#include "progression/game_manager.h"
#include "progression/progression_fixture.h"
#include "support/live_components.h"

namespace halvik::race_test {

using progression_test::Row;
using progression_test::SetTable;
using progression_test::TrackedEvent;

class ResultPopupsFixture : public progression_test::ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    engine::Screen::SetSize(720, 1280);
    UseChannel(ChannelType::None);
    Init();
    engine::Node& canvasNode = engine::Node::Create("Canvas");
    canvasNode.Add<engine::ui::Canvas>();
    canvasNode.Add<engine::ui::CanvasScaler>().referenceResolution = {720, 1280};
    popupLayer = &engine::Node::Create("PopupLayer", &canvasNode);
  }
  void TearDown() override {
    PublishSettingData::Reset();
    ProgressionFixture::TearDown();
  }

  void WriteTables() override {
    ProgressionFixture::WriteTables();
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@23001"}, {"text", "1st"}}),
        Row<StringTemplate>({{"key", "@23002"}, {"text", "2nd"}}),
        Row<StringTemplate>({{"key", "@23003"}, {"text", "3rd"}}),
        Row<StringTemplate>({{"key", "@23004"}, {"text", "{0}th"}}),
        Row<StringTemplate>({{"key", "@15002"}, {"text", "No video"}}),
        Row<StringTemplate>({{"key", "@12004"}, {"text", "Keep going?"}}),
        Row<StringTemplate>({{"key", "@12005"}, {"text", "No thanks"}}),
        Row<StringTemplate>({{"key", "@25004"}, {"text", "Taken down by a rival!"}}),
        Row<StringTemplate>({{"key", "@13008"}, {"text", "Level {0} complete!"}}),
        Row<StringTemplate>({{"key", "@1013"}, {"text", "Plunder"}}),
        Row<StringTemplate>({{"key", "@1019"}, {"text", "Lucky"}}),
        Row<StringTemplate>({{"key", "@26033"}, {"text", "Next level"}}),
        Row<StringTemplate>({{"key", "@19002"}, {"text", "Bonus level complete!"}}),
        Row<StringTemplate>({{"key", "@20003"}, {"text", "Boss defeated!"}}),
        Row<StringTemplate>({{"key", "@120002"}, {"text", "Shared today"}}),
    });
    SetTable<LevelTemplate>({
        Row<LevelTemplate>({{"key", "L0"}, {"type", "normal"}}),
        Row<LevelTemplate>({{"key", "Lbonus"}, {"type", "bonus"}, {"gemReward", "30"}}),
        Row<LevelTemplate>({{"key", "Lboss"}, {"type", "boss"}, {"gemReward", "50"}}),
    });
    SetTable<ThemeTemplate>({Row<ThemeTemplate>({{"key", "tA"}, {"level", "L0,Lbonus,Lboss"}})});
    SetTable<ThemeListTemplate>({Row<ThemeListTemplate>({{"key", "tl1"}, {"iOS_inland", "tA"}, {"iOS_oversea", "tA"},
                                                         {"Android_inland", "tA"}, {"Android_oversea", "tA"},
                                                         {"Brackfen_H5", "tA"}})});
  }

  static void UseChannel(ChannelType channel) {
    PublishSettingSO settings;
    settings.channelType = channel;
    PublishSettingData::Use(settings);
  }

  static const LevelTemplate& Level(const std::string& key) { return *LevelTemplate::Tem(key); }

  template <class T>
  static T& Only() {
    auto live = Live<T>();
    if (live.size() != 1) throw std::runtime_error("expected one live popup, found " + std::to_string(live.size()));
    return *live.front();
  }
  static engine::Node& Child(engine::Component& owner, const std::string& name) {
    engine::Node* node = HalvikUtils::FindNodeInAllChildren(&owner.node(), name);
    if (!node) throw std::runtime_error("no node " + name);
    return *node;
  }
  // A press as the button delivers it: nothing while its component is disabled.
  static void Click(engine::Component& owner, const std::string& name) {
    auto* button = Child(owner, name).Get<CustomButton>();
    if (!button) throw std::runtime_error(name + " is no button");
    if (button->enabled()) button->onClick.Invoke();
  }
  static std::string TextOf(engine::Component& owner, const std::string& name) {
    return Child(owner, name).Get<engine::ui::Text>()->text();
  }
  static bool Shown(engine::Component& owner, const std::string& name) { return Child(owner, name).activeSelf(); }

  // The rewarded video in progress ends: watched to the end (reward, then close) or closed early.
  static void FinishVideo() {
    EventController::rewardVideoWatchOverEvent.Invoke(true);
    EventController::adsVideoCloseEvent.Invoke();
  }
  static void CloseVideoEarly() { EventController::adsVideoCloseEvent.Invoke(); }
  // Presses made while no video can be shown are answered at once with "not watched".
  void NoVideoAvailable() { app->rewardedAvailable = false; }

  // Interstitials offered on a placement (shown or refused by its limits).
  int InterstitialsOffered(const std::string& tag) const {
    int n = 0;
    for (const auto& e : events)
      if (e.name == "gt_ad_show_end" && e.Param("ad_position") == tag) ++n;
    return n;
  }

  // The placement of the last rewarded video asked for, or "<none>".
  std::string LastVideoAsked() const {
    const TrackedEvent* asked = Last("gt_ad_button_click");
    return asked ? asked->Param("ad_position") : "<none>";
  }

  // The reason of the last gain of a currency ("coin", "diamond" or "flag").
  std::string LastGainReason(const std::string& coinType) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == "gt_get_coins" && it->Param("coin_type") == coinType) return it->Param("method");
    return "<none>";
  }

  engine::Node* popupLayer = nullptr;
};

}  // namespace halvik::race_test
