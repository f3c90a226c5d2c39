#pragma once
// The time-limited gift on the home page: hidden for `hideDuration` seconds, then an offer shown with a
// countdown for `showDuration` seconds, then hidden again, each time with a new draw: the selected weapon
// to its top level (30 %) or a gem pack that grows with every pack taken. One rewarded video pays it. The
// rhythm runs on real time in statics, so it goes on across races within one run of the application
// (nothing is timed while no gift exists). Only players past their third level who watched all three
// daily-gift videos today take part. The node carries a canvas group and the children "reward" (image
// and button), "number", "giftName" and "time".

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "progression/shop_data.h"

namespace halvik {

class TimeLimitedGift : public engine::Component {
 public:
  enum class State { None = 0, 隐藏 = 1, 永久满级 = 2, 钻石礼包 = 3 };

  static constexpr int kWeaponOfferPercent = 30;
  static constexpr engine::Color kMaxColour{1, 0.8980392f, 0.27058825f, 1};

  // The cycle, shared by every gift for the life of the process.
  static inline State state = State::None;
  // Real seconds since start at which the current period began; 0 before the first.
  static inline float lastTime = 0;
  static inline bool IsNeedForceReRoll = false;

  // The player came back to the home page after dying: a hidden gift draws a new offer at once.
  static void OnHostDeadBack() { IsNeedForceReRoll = true; }

  engine::Ref<engine::ui::Image> rewardImg;
  engine::Ref<engine::ui::Text> numberLabel;
  engine::Ref<engine::ui::Text> giftLabel;
  engine::Ref<engine::ui::Text> timeLabel;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<CustomButton> btn;
  float showDuration = 120;
  float hideDuration = 60;
  float showTime = 0;
  int mins = 0;
  int seconds = 0;
  ShopDataWeapon* weaponData = nullptr;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void OnClickBtn();
  void ReRollGift();
  void ShowGift();
  void HideGift();
  void Show();
  void Hide();

  // A press waits for its video to end.
  bool videoPending() const { return videoPending_; }

 private:
  static float Now();
  // The video of a press ended, watched or not (runs once per press).
  void VideoEnded();
  void Pay();
  bool videoPending_ = false;
};

}  // namespace halvik
