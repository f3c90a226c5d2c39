/*
 * Turns presses and drags on the settings dashboard into stored settings. OnCreate adds a
 * FuncSwitch to each holder node it finds, subscribes a handler to its onClick and then gives it
 * its starting state. A press flips the switch's own state, starts its animations and raises
 * onClick, and the handler on the board writes the setting. The slider works the other way round:
 * a pointer position becomes a track-local x, then a knob x, and only the release reads the knob
 * back and turns its place into a factor.
 */
#include "features/setting_board.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update.h"
#include "engine/ui/rect.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/panex_event.h"
#include "framework/sample_sound_2d.h"
#include "framework/sound_2d.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"

namespace halvik {

namespace {

constexpr engine::Color kTrackIdle{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kTrackHeld{0.65f, 0.65f, 0.65f, 1};
constexpr float kTrackFadeSeconds = 0.3f;

// The sound player lives on the application root; without one (tools, a bare race) the switches still
// read and write their keys.
bool MuteOf(std::string_view key, bool (*fromPlayer)()) {
  return Sound2D::instance ? fromPlayer() : SDKControllerBase::GetInt(key) == 1;
}

void SetMute(std::string_view key, void (*toPlayer)(bool), bool mute) {
  if (Sound2D::instance)
    toPlayer(mute);
  else
    SDKControllerBase::SetInt(key, mute ? 1 : 0);
}

// Puts a knob at local (x, 0, 0). A layout node is placed through its rect, which would otherwise put
// the node back at the layout's own position on the first canvas pass after instantiation.
void PlaceAtX(engine::Node& node, float x) {
  if (auto* rect = node.Get<engine::ui::Rect>())
    rect->SetAnchoredPosition({x, 0});
  else
    node.SetLocalPosition({x, 0, 0});
}

}  // namespace

// Child nodes are found by name, and one that is missing leaves its reference empty, which the
// other methods test before use. Without "switchBg" the step ends early and no pointer event is
// bound, so the state then changes only through SetIsOpened or a direct PressSwitch.
void SettingBoard::FuncSwitch::OnCreate() {
  engine::Ref<engine::Node> self(&node());
  if (engine::Node* n = HalvikUtils::FindNodeInAllChildren(self, "dot")) dot = engine::Ref<engine::ui::Image>(n->Get<engine::ui::Image>());
  engine::Node* background = HalvikUtils::FindNodeInAllChildren(self, "switchBg");
  if (!background) return;
  switchBackground = engine::Ref<engine::ui::Image>(background->Get<engine::ui::Image>());
  PanexEvent* events = background->Get<PanexEvent>();
  if (!events) events = &background->Add<PanexEvent>();
  events->onPointerDown.Add(this, &FuncSwitch::OnTouchSwitchBegin);
  events->onPointerUp.Add(this, &FuncSwitch::OnTouchSwitchEnd);
  // PressSwitch has two overloads; the cast names the one that takes the event data, which
  // forwards to the other.
  events->onClick.Add(this, static_cast<void (FuncSwitch::*)(engine::ui::PointerEventData&)>(&FuncSwitch::PressSwitch));
}

void SettingBoard::FuncSwitch::SetIsOpened(bool opened) {
  isOpened_ = opened;
  if (dot) PlaceAtX(dot->node(), opened ? kKnobX : -kKnobX);
  if (switchBackground) switchBackground->SetColor(opened ? openColor : closeColor);
}

void SettingBoard::FuncSwitch::OnTouchSwitchBegin(engine::ui::PointerEventData&) {
  if (dot) dot->SetColor({1, 1, 1, 0.5f});
}

void SettingBoard::FuncSwitch::OnTouchSwitchEnd(engine::ui::PointerEventData&) {
  if (dot) dot->SetColor({1, 1, 1, 1});
}

void SettingBoard::FuncSwitch::PressSwitch(engine::ui::PointerEventData&) { PressSwitch(); }

void SettingBoard::FuncSwitch::PressSwitch() {
  // The state flips first because the targets below and the value given to onClick are read from
  // it: a switch that was off slides its knob from -40 to 40 and reports true.
  isOpened_ = !isOpened_;
  // A press during the previous animation starts from where that one would have ended.
  knobMove_.Kill(true);
  // The squash has to be finished, not just stopped: the new one returns to the scale it starts
  // from, so starting on a half-squashed knob would leave it misshapen.
  knobSquash_.Kill(true);
  backgroundFade_.Kill(true);
  if (dot) {
    engine::Node& knob = dot->node();
    knobMove_ = engine::Tween::LocalMoveX(knob, isOpened_ ? kKnobX : -kKnobX, 0.15f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetUpdate(true);
    // Two yoyo loops of 0.075 s squash the knob and bring it back, 0.15 s together, so the shape
    // is restored just as the slide ends.
    knobSquash_ = engine::Tween::Scale(knob, engine::Vector3{1.5f, 0.5f, 1}, 0.075f)
                      .SetEase(engine::Ease::InOutSine)
                      .SetLoops(2, engine::LoopType::Yoyo)
                      .SetUpdate(true);
  }
  if (switchBackground)
    backgroundFade_ = engine::Tween::ToColor(*switchBackground, isOpened_ ? openColor : closeColor, 0.3f)
                          .SetEase(engine::Ease::Linear)
                          .SetUpdate(true);
  // The handlers run without waiting for the animation and before the sound and the haptic tap, so
  // those two are requested with the new setting already written.
  onClick.Invoke(isOpened_);
  SampleSound2D::PlayEffect("1012");
  if (HalvikApplication* app = ProgressionServices::application)
    app->TapticImpact(HalvikApplication::TapticImpactType::Medium);
}

// Maps the factor range 0 to 1 linearly onto the track: 0 gives -210, 0.5 gives 0 and 1 gives 210.
// A stored factor outside the range is clamped, which keeps the knob on the track.
float SettingBoard::KnobXForFactor(float factor) { return std::clamp(factor, 0.0f, 1.0f) * 2 * kHalfTrack - kHalfTrack; }

// Inverse of KnobXForFactor: -210 gives 0, 0 gives 0.5 and 105 gives 0.75. It does not clamp; the
// result stays within 0 to 1 because this class places the knob only at positions that were
// clamped beforehand.
float SettingBoard::FactorForKnobX(float x) { return (x / kHalfTrack + 1) * 0.5f; }

float SettingBoard::KnobXForTrackX(float x) {
  x = std::clamp(x, -kHalfTrack, kHalfTrack);
  // The comparison is strict: 15 becomes 0 while 16 stays 16, so near the centre the knob jumps
  // between 0 and the edge of the detent. A point at 300 has already been cut to 210.
  return std::fabs(x) < kDetent ? 0.0f : x;
}

void SettingBoard::OnCreate() {
  GameManager::LocaliseTexts(node());
  if (engine::ui::Canvas* canvas = HalvikUtils::RootCanvas()) canvasCamera = canvas->worldCamera();

  // Vibration, music, sound: the order the switches are made in.
  auto attach = [this](engine::Ref<engine::Node> holder, void (SettingBoard::*handler)(bool)) -> FuncSwitch* {
    engine::Node* n = holder.get();
    // A holder missing from the layout gives null, and the lines that set the starting states skip
    // that switch. Subscribing before those lines writes nothing back, because SetIsOpened does
    // not raise onClick.
    if (!n) return nullptr;
    FuncSwitch& s = n->Add<FuncSwitch>();
    s.onClick.Add(this, handler);
    return &s;
  };
  FuncSwitch* vibration = attach(vvvibrationNode(), &SettingBoard::PressVibrationSwitch);
  FuncSwitch* music = attach(vvmusicNode(), &SettingBoard::PressMusicSwitch);
  FuncSwitch* sound = attach(vvsoundNode(), &SettingBoard::PressSoundSwitch);
  HalvikApplication* app = ProgressionServices::application;
  // Without an application root the vibration switch starts as on.
  if (vibration) vibration->SetIsOpened(app ? app->IsTapticImpactOpened() : true);
  // The stored value means mute and the switch shows on, hence the negation here and in the press
  // handlers: a stored 1 shows as off.
  if (music) music->SetIsOpened(!MuteOf(Sound2D::kMusicMuteKey, &SampleSound2D::IsBackgroundMute));
  if (sound) sound->SetIsOpened(!MuteOf(Sound2D::kEffectMuteKey, &SampleSound2D::IsSoundEffectMute));

  if (engine::Ref<Image> track = vvsensitivity_Image()) track->SetColor(kTrackIdle);
  // The detent is not applied to a stored factor: 0.52 puts the knob at 8.4, not at the centre.
  if (engine::Node* knob = vvsensitivityDot().get())
    PlaceAtX(*knob, KnobXForFactor(GameManager::sensitivityFactor()));
  if (engine::Node* track = vvsensitivity().get()) {
    PanexEvent* events = track->Get<PanexEvent>();
    if (!events) events = &track->Add<PanexEvent>();
    events->onPointerDown.Add(this, &SettingBoard::OnTouchSensitivityDown);
    events->onPointerUp.Add(this, &SettingBoard::OnTouchSensitivityUp);
    events->onDrag.Add(this, &SettingBoard::OnDragSensitivity);
  }

  // The vibration row is hidden on every channel, after its switch has been attached and set.
  if (engine::Node* n = vvvibrationNode().get()) n->SetActive(false);

  // Both conditions must hold for the entry to be switched on and bound; otherwise its node keeps
  // the active state the layout gave it.
  if (PublishSettingData::channelType() == ChannelType::Wexley && SDKControllerBase::IsSupportChannel()) {
    if (engine::Node* n = vvmoreWonderful().get()) {
      n->SetActive(true);
      if (auto* button = n->Get<CustomButton>()) button->onClick.Add(this, &SettingBoard::OnClickMoreWonderful);
    }
  }
}

void SettingBoard::PressSoundSwitch(bool on) {
  SDKControllerBase::Track(TrackData::TrackType::onClickSoundSwitch);
  SetMute(Sound2D::kEffectMuteKey, &SampleSound2D::SetIsSoundEffectMute, !on);
}

void SettingBoard::PressMusicSwitch(bool on) {
  SDKControllerBase::Track(TrackData::TrackType::onClickMusicSwitch);
  SetMute(Sound2D::kMusicMuteKey, &SampleSound2D::SetIsBackgroundMute, !on);
}

void SettingBoard::PressVibrationSwitch(bool on) {
  if (HalvikApplication* app = ProgressionServices::application) app->SetIsTapticImpactOpened(on);
}

void SettingBoard::FadeTrack(engine::Color to) {
  engine::Ref<Image> track = vvsensitivity_Image();
  if (!track) return;
  // Unlike the switch animations, a running fade is stopped where it is, so the new one continues
  // from the current colour and a quick tap causes no jump.
  trackFade_.Kill(false);
  trackFade_ = engine::Tween::ToColor(*track, to, kTrackFadeSeconds).SetEase(engine::Ease::Linear).SetUpdate(true);
}

void SettingBoard::OnTouchSensitivityDown(engine::ui::PointerEventData& eventData) {
  SDKControllerBase::Track(TrackData::TrackType::onClickSensitivityDrag);
  FadeTrack(kTrackHeld);
  // The press runs the drag step itself, so the knob goes to the pointer at once, without waiting
  // for a movement.
  OnDragSensitivity(eventData);
}

void SettingBoard::OnDragSensitivity(engine::ui::PointerEventData& eventData) {
  engine::Node* track = vvsensitivity().get();
  engine::Node* knob = vvsensitivityDot().get();
  if (!track || !knob) return;
  auto* rect = track->Get<engine::ui::Rect>();
  engine::Vector2 local;
  // A point that cannot be mapped into the track leaves the knob at its last position.
  if (!rect || !engine::ui::ScreenPointToLocalPointInRectangle(*rect, eventData.position, local)) return;
  PlaceAtX(*knob, KnobXForTrackX(local.x));
}

void SettingBoard::OnTouchSensitivityUp(engine::ui::PointerEventData& eventData) {
  FadeTrack(kTrackIdle);
  // The release point is applied before the knob is read, so the factor belongs to the final
  // position: a release at 10 snaps to 0 and stores 0.5. If the point cannot be mapped, the last
  // dragged position is stored.
  OnDragSensitivity(eventData);
  if (engine::Node* knob = vvsensitivityDot().get())
    GameManager::SetSensitivityFactor(FactorForKnobX(knob->localPosition().x));
}

void SettingBoard::OnClickMoreWonderful() { SDKControllerBase::ChannelSpecialFunc("oppo"); }

HALVIK_COMPONENT(SettingBoard, engine::fields::None());

namespace {
// The registration is a side effect of the initialiser; nothing reads the constant, which is why
// it is marked as possibly unused.
[[maybe_unused]] const bool kFuncSwitchRegistered =
    engine::ComponentRegistry::Register<SettingBoard::FuncSwitch>("SettingBoard.FuncSwitch", engine::fields::None());
}  // namespace

}  // namespace halvik
