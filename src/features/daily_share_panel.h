#pragma once
// The daily share popup ("UI/Prefabs/DailySharePanel"): once a local day, sharing the game pays
// GameManager::getfreeGemRewardCount gems. The share goes to the platform layer; the gems are paid when
// the application comes back to the foreground after it was paused while the popup was open (a share
// sheet or another application took the screen). The day's mark is GameManager::todayShared, read again
// at the grant, so two open popups cannot both pay. Once its close button is pressed nothing pays.

#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/node.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class DailySharePanel : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/DailySharePanel";
  static constexpr const char* kSharedText = "今日已分享，明日再来！";

  // Loads the layout and opens the popup under `parent` (the root canvas when null).
  static void Create(engine::Node* parent);

  engine::Ref<engine::ui::Text> gemCount;
  engine::Ref<CustomButton> closeBtn;
  engine::Ref<CustomButton> shareBtn;
  engine::Ref<engine::Node> gemIconTrans;
  // The application was paused while the popup was open.
  bool hasExit = false;
  // Today's reward is taken.
  bool todayShared = false;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override;
  void OnPause(bool paused) override;
  void OnFocus(bool focused) override;

  void OnClickClose();
  void OnClickShare();
  void ShareSuccess();
  void RefreshGemCount();

 private:
  bool closed_ = false;
};

}  // namespace halvik
