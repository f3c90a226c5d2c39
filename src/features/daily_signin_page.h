#pragma once
// The daily sign-in popup ("UI/Prefabs/SigninPanel"): five slots of the sign-in table around the next row,
// which is on offer once its opening time (the local midnight after the last claim) has passed. A coin or
// gem row pays plainly ("getReward") or times GameManager::signinGetfreeMultiple after a rewarded video
// ("getfree"); an item row pays the item plainly, or at its top level after a video ("getLevelAll"). The
// toggle "cancelAdsToggle" picks between the video button and the plain one. While the next row waits, a
// countdown on the game clock runs and offers it when it reaches 0.
//
// Each row pays once: a claim is accepted only while that very row is on offer, so a second press, or a
// video that ends after another claim, pays nothing. After "close" nothing pays.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class SigninTemplate;

class SigninPage : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/SigninPanel";
  static constexpr const char* kCountdownCall = "SigninCountdown";
  static constexpr int kSlots = 5;

  // Loads the layout and opens the popup under `parent` (the root canvas when null): `closeCallback`
  // joins onClose, `changed` joins onChanged.
  static void Create(engine::Node* parent, std::function<void()> closeCallback, std::function<void(bool)> changed);

  // Raised after an item row was granted: true for a weapon, false for a motorcycle.
  engine::Event<bool> onChanged;
  std::vector<engine::Node*> items;
  std::vector<const SigninTemplate*> signinTems;
  bool canGetCoinAndGem = false;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override;
  void Refresh();
  // Pays row sSigninTimes when it is still the row on offer.
  void GetReward(int multiple, bool getFullLevel);
  void OnPressClose();
  void OnPressGetFree();
  void OnPressGetLevelAll();
  void OnPressGetReward();
  void OnToggleChanged(bool isOn);
  bool closed() const { return closed_; }

 private:
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using Toggle = engine::ui::Toggle;
  void RefreshItems();
  void Countdown();
  // The row on offer now, or -1.
  int OfferedRow() const;
  void PlayVideoFor(int multiple, bool getFullLevel);

  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
  HALVIK_VV(getfree)
  HALVIK_VV_COMPONENT(getfree, CustomButton)
  HALVIK_VV(getfreeCount)
  HALVIK_VV_COMPONENT(getfreeCount, Text)
  HALVIK_VV(getfreeCoin)
  HALVIK_VV_COMPONENT(getfreeCoin, Image)
  HALVIK_VV(multiple)
  HALVIK_VV_COMPONENT(multiple, Text)
  HALVIK_VV(getLevelAll)
  HALVIK_VV_COMPONENT(getLevelAll, CustomButton)
  HALVIK_VV(getReward)
  HALVIK_VV_COMPONENT(getReward, CustomButton)
  HALVIK_VV(get)
  HALVIK_VV_COMPONENT(get, CustomButton)
  HALVIK_VV(cancelAdsToggle)
  HALVIK_VV_COMPONENT(cancelAdsToggle, Toggle)
  HALVIK_VV(cancelAdsText)
  HALVIK_VV_COMPONENT(cancelAdsText, Text)
  HALVIK_VV(remainingTime)
  HALVIK_VV(remainingTimeCount)
  HALVIK_VV_COMPONENT(remainingTimeCount, Text)
  HALVIK_VV(completed)
  HALVIK_VV_COMPONENT(completed, Text)

  bool closed_ = false;
};

}  // namespace halvik
