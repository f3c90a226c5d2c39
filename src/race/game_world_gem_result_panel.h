#pragma once
// The gem result popup of a won normal-mode race on a bonus or boss level ("UI/Prefabs/GameScene/
// GameWorldGemResultPanel", loaded by address). It pays the race's gems once: multiplied by the bar's
// multiple for a rewarded video ("getfree"), x3 through the next-level button (a video while the toggle
// is on), or plain ("nothanks"). Treasure gems the race already paid at the hit count toward the figure
// shown but are not paid again. One second later (game time) it offers the closing interstitial and then
// hands itself to the race through the callback; it never closes itself.

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"
#include "race/game_world_result_panel_slider.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class LevelTemplate;

class GameWorldGemResultPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameWorldGemResultPanel";

  // Loads the layout; on arrival the popup is made under `parent` with the race's figures.
  static void Create(engine::Node& parent, const LevelTemplate& level, int continueTimes, float gameTime,
                     int gemCount, std::function<void(GameWorldGemResultPanel&)> callback);

  // The gems the result pays at `multiple` when the race counted `gemCount` and already paid
  // `alreadyPaid` of them at the hit: the player ends up holding multiple x gemCount, never less than
  // what they had.
  static int GemsToPay(int multiple, int gemCount, int alreadyPaid);

  const LevelTemplate* level = nullptr;
  int multiple = 1;
  float gameTime = 0;
  int gemCount = 0;
  int continueTimes = 0;
  std::function<void(GameWorldGemResultPanel&)> onResultCompleted;
  MultipleSliderMotion slider;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;
  float nextLevelTextPosX = 0;
  bool cancelAdTogIsOn = true;
  // Treasure gems the race paid at the hit, read from the race scene at Init.
  int treasureGemsPaid = 0;

  std::vector<engine::Node*> popupTransforms() override;
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void Init(const LevelTemplate& level, int continueTimes, float gameTime, int gemCount);

  void OnClickFree();
  void OnClickNoThanks();
  void OnClickNextLevel();
  void OnClickBlueBg();
  void OnClickCancelAdsToggle(bool isOn);
  void GetRewards(int multiple, engine::Node* start = nullptr);
  void ResultCompleted();

  // The gem reward was taken (the first successful path).
  bool rewarded() const { return rewarded_; }

 private:
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using Slider = engine::ui::Slider;
  using Toggle = engine::ui::Toggle;
  HALVIK_VV(part1)
  HALVIK_VV(title)
  HALVIK_VV_COMPONENT(title, Text)
  HALVIK_VV(gemCount)
  HALVIK_VV_COMPONENT(gemCount, Text)
  HALVIK_VV(gemIcon)
  HALVIK_VV(getfree)
  HALVIK_VV_COMPONENT(getfree, CustomButton)
  HALVIK_VV(getfreeCount)
  HALVIK_VV_COMPONENT(getfreeCount, Text)
  HALVIK_VV_NAMED(multipleText, "multiple")
  HALVIK_VV_COMPONENT(multipleText, Text)
  HALVIK_VV(MultipleSlider)
  HALVIK_VV_COMPONENT(MultipleSlider, Slider)
  HALVIK_VV(sliderArrow)
  HALVIK_VV_COMPONENT(sliderArrow, Image)
  HALVIK_VV(nothanks)
  HALVIK_VV_COMPONENT(nothanks, CustomButton)
  HALVIK_VV_COMPONENT(nothanks, Text)
  HALVIK_VV(nextLevel)
  HALVIK_VV_COMPONENT(nextLevel, CustomButton)
  HALVIK_VV_NAMED(nextLevelText, "@26033")
  HALVIK_VV(nextLevelMASK)
  HALVIK_VV(nextLevelAd)
  HALVIK_VV(nextLevelMulti)
  HALVIK_VV(cancelAdsToggle)
  HALVIK_VV_COMPONENT(cancelAdsToggle, Toggle)
  HALVIK_VV(blueBg)
  HALVIK_VV_COMPONENT(blueBg, CustomButton)

  bool rewarded_ = false;
};

}  // namespace halvik
