/*
 * Fills the share popup, hands the share to the platform and pays when focus returns after a
 * pause. OnPause only notes the pause in hasExit; OnFocus acts on that note and calls
 * ShareSuccess, which checks the stored mark, sets it and then pays. todayShared drives both the
 * label and the early exit.
 */
#include "features/daily_share_panel.h"

#include <utility>

#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "home/popup_loader.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"

namespace halvik {

void DailySharePanel::Create(engine::Node* parent) {
  LoadPopup<DailySharePanel>(kLayout, parent, [](DailySharePanel& panel, auto handle) { panel.handle = std::move(handle); });
}

void DailySharePanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  // Read before RefreshGemCount, which uses it to pick between the shared text and the gem amount.
  todayShared = GameManager::todayShared();
  auto find = [this](const char* name) { return HalvikUtils::FindNodeInAllChildren(&node(), name); };
  if (engine::Node* n = find("gemCount")) gemCount = engine::Ref<engine::ui::Text>(n->Get<engine::ui::Text>());
  if (engine::Node* n = find("close")) closeBtn = engine::Ref<CustomButton>(n->Get<CustomButton>());
  if (engine::Node* n = find("shareBtn")) shareBtn = engine::Ref<CustomButton>(n->Get<CustomButton>());
  gemIconTrans = engine::Ref<engine::Node>(find("gemIcon"));
  RefreshGemCount();
  // The layout must hold gemCount, close and shareBtn with their components, as they are used
  // unconditionally; gemIcon may be missing.
  closeBtn->onClick.Add(this, &DailySharePanel::OnClickClose);
  shareBtn->onClick.Add(this, &DailySharePanel::OnClickShare);
}

void DailySharePanel::OnDestroy() { handle.reset(); }

void DailySharePanel::RefreshGemCount() {
  gemCount->SetText(todayShared ? std::string(kSharedText) : GameManager::KM(GameManager::getfreeGemRewardCount()));
}

void DailySharePanel::OnClickClose() {
  if (closed_) return;
  closed_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickDailyShareClose);
  Close();
}

void DailySharePanel::OnClickShare() {
  if (closed_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickDailyPanelShare);
  SDKControllerBase::Share();
}

void DailySharePanel::OnPause(bool paused) {
  if (paused) hasExit = true;
}

// hasExit stays set, so later focus gains reach ShareSuccess too, where todayShared stops a second
// payment. Focus gained with no pause before it does nothing.
void DailySharePanel::OnFocus(bool focused) {
  if (focused && hasExit) ShareSuccess();
}

void DailySharePanel::ShareSuccess() {
  if (closed_ || todayShared) return;
  // Another popup may have paid today since this one opened: the stored mark decides.
  if (GameManager::todayShared()) {
    todayShared = true;
    RefreshGemCount();
    return;
  }
  todayShared = true;
  // The mark is written unsaved; the grant saves it with the gems.
  GameManager::SetTodayShared(true);
  // A missing icon skips only the flight; the gems are still added.
  if (gemIconTrans) GameManager::FlyGemFrom(*gemIconTrans);
  GameManager::AddGem(GameManager::getfreeGemRewardCount(), "daily-share");
  RefreshGemCount();
}

HALVIK_COMPONENT(DailySharePanel, engine::fields::None());

}  // namespace halvik
