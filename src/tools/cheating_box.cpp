/*
 * A test panel that grants currency and moves the player's level back or forward. Create loads the
 * popup, OnCreate wires the buttons by node name, and the handlers share two flags:
 * needReloadScene records that the level has changed, and closed_ turns the buttons off. Closing
 * reloads the game scene when the level changed and otherwise just removes the panel.
 */
#include "tools/cheating_box.h"

#include <string>

#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "engine/ui/selectable.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "home/popup_loader.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"

namespace halvik {

void CheatingBox::Create() {
  // The box takes over the load handle, so the handle lives as long as the panel does.
  LoadPopup<CheatingBox>(kLayout, nullptr, [](CheatingBox& box, auto handle) { box.handle = std::move(handle); });
}

void CheatingBox::OnCreate() {
  vvclose_CustomButton()->onClick.Add(this, &CheatingBox::OnClickClose);
  // The add and level buttons are the toolkit's plain buttons: no press fade, no click sound.
  auto bind = [this](const char* name, void (CheatingBox::*handler)()) {
    // A name absent from the layout, or a node without a Button, is skipped, and the other buttons
    // still work.
    engine::Node* n = HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node>(&node()), name);
    if (!n) return;
    if (auto* button = n->Get<engine::ui::Button>()) button->onClick.Add(this, handler);
  };
  bind("addcoin100", &CheatingBox::OnClickAddCoin100);
  bind("addcoin1000", &CheatingBox::OnClickAddCoin1000);
  bind("addcoin10000", &CheatingBox::OnClickAddCoin10000);
  bind("addgem100", &CheatingBox::OnClickAddGem100);
  bind("addgem1000", &CheatingBox::OnClickAddGem1000);
  bind("addgem10000", &CheatingBox::OnClickAddGem10000);
  bind("addflag100", &CheatingBox::OnClickAddFlag100);
  bind("nextLevel", &CheatingBox::OnClickNextLevel);
  bind("preLevel", &CheatingBox::OnClickPreLevel);
  RefreshLevel();
}

// playTimes counts from 0, so a value of 4 shows level 5. Each handler that changes the level has
// to call this afterwards.
void CheatingBox::RefreshLevel() {
  // The number of the level the player plays next.
  vvlevel_Text()->SetText(engine::Format("第{0}关", ThemeManager::Instance().playTimes() + 1));
}

// After the close press no button of the panel acts any more.
void CheatingBox::OnClickAddCoin100() { if (!closed_) GameManager::AddCoin(100, kReason); }
void CheatingBox::OnClickAddCoin1000() { if (!closed_) GameManager::AddCoin(1000, kReason); }
void CheatingBox::OnClickAddCoin10000() { if (!closed_) GameManager::AddCoin(10000, kReason); }
void CheatingBox::OnClickAddGem100() { if (!closed_) GameManager::AddGem(100, kReason); }
void CheatingBox::OnClickAddGem1000() { if (!closed_) GameManager::AddGem(1000, kReason); }
void CheatingBox::OnClickAddGem10000() { if (!closed_) GameManager::AddGem(10000, kReason); }
void CheatingBox::OnClickAddFlag100() { if (!closed_) GameManager::AddFlag(100, kReason); }

// Only the label changes at once; the flag makes closing the panel reload the scene for the new
// level.
void CheatingBox::OnClickPreLevel() {
  if (closed_) return;
  needReloadScene = true;
  ThemeManager::Instance().JumpToPreLevel();
  RefreshLevel();
}

// Moves on by completing the current level rather than by a plain jump, so everything CompleteGame
// does happens here too.
void CheatingBox::OnClickNextLevel() {
  if (closed_) return;
  needReloadScene = true;
  ThemeManager::Instance().CompleteGame();
  RefreshLevel();
}

// closed_ is set only once closing is certain, since setting it before the loading check would
// leave a panel on screen that ignores every press. The reload path does not destroy the panel
// itself.
void CheatingBox::OnClickClose() {
  if (closed_) return;
  if (needReloadScene) {
    // Dropped while another switch runs; the panel then stays and a later press may try again.
    if (LoadingScene::Loading) return;
    closed_ = true;
    LoadingScene::GotoScene("GameScene", "LoadingScene");
    return;
  }
  closed_ = true;
  engine::Destroy(&node());
}

HALVIK_COMPONENT(CheatingBox, engine::fields::None());

}  // namespace halvik
