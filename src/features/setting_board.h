#pragma once
// The settings dashboard ("UI/Prefabs/SettingDashboard"), shared by the settings popup and the pause
// popup: the sound-effect, music and vibration switches and the steering-sensitivity slider. Its host
// instantiates the layout and attaches SettingBoard, whose creation step wires everything. Switches and
// slider write their setting at once (no apply step); every animation runs on unscaled time, so they
// also play in the pause popup at time scale 0.
//
// The slider's track is 420 units wide around its centre; the knob's local x lies in [-210, 210] and a
// release within 16 units of the centre snaps to it. The setting is written only on release.

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math/math.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "framework/ui_binding.h"

namespace halvik {

class SettingBoard : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/SettingDashboard";
  static constexpr float kHalfTrack = 210;
  static constexpr float kDetent = 16;

  // One on/off switch: the knob "dot" slides over the background "switchBg", which changes colour.
  class FuncSwitch : public engine::Component {
   public:
    static constexpr float kKnobX = 40;

    engine::Event<bool> onClick;
    engine::Color openColor{0.41568628f, 0.9372549f, 0.40392157f, 1};
    engine::Color closeColor{0.5176471f, 0.74509805f, 0.83137256f, 1};
    engine::Ref<engine::ui::Image> switchBackground;
    engine::Ref<engine::ui::Image> dot;

    bool IsOpened() const { return isOpened_; }
    // Sets the state without animation and without raising onClick.
    void SetIsOpened(bool opened);

    void OnCreate() override;
    void OnTouchSwitchBegin(engine::ui::PointerEventData& eventData);
    void OnTouchSwitchEnd(engine::ui::PointerEventData& eventData);
    void PressSwitch(engine::ui::PointerEventData& eventData);
    // The press itself, for callers without a pointer event.
    void PressSwitch();

   private:
    bool isOpened_ = false;
    engine::Tween knobMove_;
    engine::Tween knobSquash_;
    engine::Tween backgroundFade_;
  };

  // The knob's local x for a stored factor, and the factor a released knob x stores.
  static float KnobXForFactor(float factor);
  static float FactorForKnobX(float x);
  // The knob x for a point in the track's local space: clamped to the track, snapped in the detent.
  static float KnobXForTrackX(float x);

  // The root canvas's camera at creation (kept for the host's own mapping of pointer positions).
  engine::Ref<engine::Component> canvasCamera;

  void OnCreate() override;
  void PressSoundSwitch(bool on);
  void PressMusicSwitch(bool on);
  void PressVibrationSwitch(bool on);
  void OnTouchSensitivityDown(engine::ui::PointerEventData& eventData);
  void OnDragSensitivity(engine::ui::PointerEventData& eventData);
  void OnTouchSensitivityUp(engine::ui::PointerEventData& eventData);
  void OnClickMoreWonderful();

  using Image = engine::ui::Image;
  HALVIK_VV(soundNode)
  HALVIK_VV(musicNode)
  HALVIK_VV(vibrationNode)
  HALVIK_VV(sensitivity)
  HALVIK_VV_COMPONENT(sensitivity, Image)
  HALVIK_VV(sensitivityDot)
  HALVIK_VV(moreWonderful)

 private:
  void FadeTrack(engine::Color to);
  engine::Tween trackFade_;
};

}  // namespace halvik
