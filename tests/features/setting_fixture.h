#pragma once
// The home tests' small shop plus what the settings, redeem and cheat popups need: their texts, the sound
// player on the platform object with a click and a music clip from the shipped audio, a build channel
// type the test chooses, and helpers to press the dashboard's switches and to release its slider at a
// point of the track.

#include <gtest/gtest.h>

#include <string>

#include "data/config_manager.h"
#include "data/equipment_tables.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/ui/event_data.h"
#include "features/setting_board.h"
#include "features/setting_page.h"
#include "framework/sample_sound_2d.h"
#include "framework/sound_2d.h"
#include "home/home_fixture.h"
#include "platform/publish_setting.h"

namespace halvik {
namespace setting_test {

class SettingFixture : public home_test::HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    UseChannelType(ChannelType::None);
    SoundTemplate::SetSerializeCsv(
        "1012%^%Sound/Audio/Sfx/press%^%0%^%1%^%False%-%\n"
        "2001%^%Sound/Audio/Sfx/press%^%0%^%1%^%True");
    SampleSound2D::OnKey2Audio = Sound2DKey2AudioProxy::OnKey2Audio;
    SampleSound2D::OnKey2AudioNoParam = Sound2DKey2AudioProxy::OnKey2AudioNoParam;
    StartSoundPlayer();
  }
  void TearDown() override {
    PublishSettingData::Reset();
    HomeFixture::TearDown();
  }
  void WriteTables() override {
    HomeFixture::WriteTables();
    using progression_test::Row;
    progression_test::SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@3005"}, {"text", "Version ({0})"}}),
        Row<StringTemplate>({{"key", "@3006"}, {"text", "Privacy"}}),
        Row<StringTemplate>({{"key", "@3007"}, {"text", "Agreement"}}),
        Row<StringTemplate>({{"key", "@3010"}, {"text", "Enter a code"}}),
        Row<StringTemplate>({{"key", "@3015"}, {"text", "Used"}}),
        Row<StringTemplate>({{"key", "@3016"}, {"text", "Invalid"}}),
        Row<StringTemplate>({{"key", "@3017"}, {"text", "Own privacy"}}),
        Row<StringTemplate>({{"key", "@3018"}, {"text", "Own agreement"}}),
        Row<StringTemplate>({{"key", "@3019"}, {"text", "Support"}}),
        Row<StringTemplate>({{"key", "@3020"}, {"text", "Terms"}}),
        Row<StringTemplate>({{"key", "@3021"}, {"text", "Policy"}}),
        Row<StringTemplate>({{"key", "@3030"}, {"text", "OK"}}),
        Row<StringTemplate>({{"key", "@3031"}, {"text", "Cancel"}}),
        Row<StringTemplate>({{"key", "@26030"}, {"text", "Claim"}}),
        Row<StringTemplate>({{"key", "@m"}, {"text", "Item"}}),
    });
  }

  static void UseChannelType(ChannelType type) {
    PublishSettingSO settings;
    settings.channelType = type;
    PublishSettingData::Use(settings);
  }
  // A sound player as the application root carries it; a second one replaces the first, as after a restart.
  void StartSoundPlayer() {
    if (Sound2D* old = Sound2D::instance.get()) engine::DestroyImmediate(&old->node());
    engine::Node::Create("__obrinapplication__").Add<Sound2D>();
  }

  SettingPage* OpenSettings(std::function<void()> onClose = nullptr) {
    SettingPage::Create(popupLayer, std::move(onClose));
    for (int i = 0; i < 30; ++i) {
      auto live = Live<SettingPage>();
      if (!live.empty() && live.front()->ready()) {
        // The opening (0.5 s) ends before the test points at the slider.
        Frames(40);
        return live.front();
      }
      Frames(1);
    }
    ADD_FAILURE() << "the settings popup did not open";
    return nullptr;
  }
  static SettingBoard& Board() { return Only<SettingBoard>(); }
  static SettingBoard::FuncSwitch& Switch(SettingBoard& board, const std::string& node) {
    return *Child(board, node).Get<SettingBoard::FuncSwitch>();
  }
  static float KnobX(SettingBoard& board) { return board.vvsensitivityDot()->localPosition().x; }

  // A pointer event at the screen point of the track's local x (the root canvas is in screen pixels).
  static engine::ui::PointerEventData AtTrackX(SettingBoard& board, float x) {
    engine::Vector3 world = board.vvsensitivity()->TransformPoint({x, 0, 0});
    engine::ui::PointerEventData event;
    event.position = {world.x, world.y};
    return event;
  }
  // Presses the track at `downX` and releases it at `upX` (local x of the track).
  static void Slide(SettingBoard& board, float downX, float upX) {
    auto down = AtTrackX(board, downX);
    board.OnTouchSensitivityDown(down);
    auto up = AtTrackX(board, upX);
    board.OnDragSensitivity(up);
    board.OnTouchSensitivityUp(up);
  }
};

}  // namespace setting_test
}  // namespace halvik
