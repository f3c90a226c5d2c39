/*
 * Pays a daily gem reward or sends the player to the side bar, depending on how the game was
 * opened. OnCreate reads that once and shows one of the two buttons accordingly. Both actions end
 * in ClickClose, whose flag makes all three click handlers ignore whatever comes later.
 */
#include "features/side_bar_panel.h"

#include <utility>

#include "engine/clock.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "features/daily_gift_layout.h"
#include "platform/event_controller.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"

namespace halvik {

void SideBarPanel::Create(engine::Node* parent) {
  LoadPopup<SideBarPanel, PopupComponent::kCarried>(
      kLayout, parent, [](SideBarPanel& panel, auto handle) { panel.handle = std::move(handle); });
}

// The date is part of the key, so a new day begins with an unset key and nothing has to be reset.
std::string SideBarPanel::RewardKey() { return "sideBarReward_" + engine::Clock::TodayText(); }

void SideBarPanel::OnCreate() {
  LocaliseActiveTexts(node());
  if (getRewardBtn) getRewardBtn->onClick.Add(this, &SideBarPanel::ClickGetReward);
  if (goToSideBarBtn) goToSideBarBtn->onClick.Add(this, &SideBarPanel::ClickGoToSideBar);
  if (closeBtn) closeBtn->onClick.Add(this, &SideBarPanel::ClickClose);
  const bool fromSideBar = SDKControllerBase::GetIsOpenFromSideBar();
  if (getRewardBtn) getRewardBtn->node().SetActive(fromSideBar);
  if (goToSideBarBtn) goToSideBarBtn->node().SetActive(!fromSideBar);
}

void SideBarPanel::ClickGetReward() {
  if (closed_) return;
  // The key is built once, so the check and the mark use the same day even if midnight passes
  // between them.
  const std::string key = RewardKey();
  if (!SDKControllerBase::HasKey(key)) {
    // The day's mark goes into the store first, so that the save of the payment carries it.
    SDKControllerBase::SetInt(key, 1);
    // The effect starts from the button's node, so it has to come before ClickClose destroys the
    // panel.
    if (getRewardBtn) GameManager::FlyGemFrom(getRewardBtn->node());
    GameManager::AddGem(kGemReward, "sideBarReward");
    EventController::getSideBarRewardEvent.Invoke();
  }
  // Also reached when today's reward was already taken; the panel then closes without paying.
  ClickClose();
}

void SideBarPanel::ClickGoToSideBar() {
  if (closed_) return;
  SDKControllerBase::NavigateToSideBar();
  ClickClose();
}

void SideBarPanel::ClickClose() {
  if (closed_) return;
  closed_ = true;
  engine::Destroy(node());
}

const engine::FieldList& SideBarPanel::TemplateFields() {
  namespace fields = engine::fields;
  static const engine::FieldList list{
      fields::ComponentRef("getRewardBtn", &SideBarPanel::getRewardBtn),
      fields::ComponentRef("goToSideBarBtn", &SideBarPanel::goToSideBarBtn),
      fields::ComponentRef("closeBtn", &SideBarPanel::closeBtn),
  };
  return list;
}

HALVIK_COMPONENT(SideBarPanel, SideBarPanel::TemplateFields());

}  // namespace halvik
