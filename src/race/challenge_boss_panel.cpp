/*
 * Lists the unlocked boss themes and keeps the static state that links the list to the race.
 * OnCreate clones a hidden template into one ChallengeBossItem for each unlocked theme; a row's
 * play click fills the Cur statics, and CompleteGame turns a win into stored progress, clears them
 * and asks for the list to be reopened.
 */
#include "race/challenge_boss_panel.h"

#include <utility>

#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "home/popup_loader.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "race/challenge_boss_item.h"

namespace halvik {

HALVIK_COMPONENT(ChallengeBossPanel, engine::fields::None());

namespace {
const engine::ResetRegistration kReset("ChallengeBossPanel", [] {
  ChallengeBossPanel::CurBossThemeTemplate = nullptr;
  ChallengeBossPanel::CurLevelTemplate = nullptr;
  ChallengeBossPanel::CurBossLevel = 0;
  ChallengeBossPanel::enterNormalOpen = false;
});

std::string UnlockKey(const std::string& themeKey) { return "boss_" + themeKey; }

const std::vector<const ThemeTemplate*>* BossThemes() {
  return GameManager::config ? &GameManager::config->ChallengeBossThemeList : nullptr;
}
}  // namespace

void ChallengeBossPanel::Create(engine::Node* parent, std::function<void()> closeCallback) {
  LoadPopup<ChallengeBossPanel>(kLayout, parent,
                                [closeCallback = std::move(closeCallback)](ChallengeBossPanel& panel, auto) {
                                  if (closeCallback) panel.onClose.Add(closeCallback);
                                });
}

void ChallengeBossPanel::UnlockBoss(const std::string& bossTheme, int level) {
  const std::string key = UnlockKey(bossTheme);
  // HasKey is tested as well because a missing key reads as 0: UnlockBoss(key, 0) on a locked
  // theme would otherwise return here and the theme would never be unlocked.
  if (SDKControllerBase::HasKey(key) && SDKControllerBase::GetInt(key, 0) >= level) return;
  SDKControllerBase::SetInt(key, level);
  engine::Prefs::Save();
}

void ChallengeBossPanel::UnlockBoss(int index, int level) {
  const auto* themes = BossThemes();
  if (!themes || index < 0 || index >= static_cast<int>(themes->size())) return;
  if (const ThemeTemplate* theme = (*themes)[static_cast<std::size_t>(index)]) UnlockBoss(theme->key, level);
}

int ChallengeBossPanel::GetUnlockBossCount() {
  const auto* themes = BossThemes();
  if (!themes) return 0;
  int count = 0;
  for (const ThemeTemplate* theme : *themes)
    if (theme && SDKControllerBase::HasKey(UnlockKey(theme->key))) ++count;
  return count;
}

void ChallengeBossPanel::CompleteGame(bool isWin) {
  // Must run before the statics are cleared. Winning index 0 stores 1; winning the last of 3
  // levels again asks for 3, which is already stored, so nothing is written.
  if (isWin && CurBossThemeTemplate) UnlockBoss(CurBossThemeTemplate->key, CurBossLevel + 1);
  CurBossThemeTemplate = nullptr;
  CurLevelTemplate = nullptr;
  CurBossLevel = 0;
  enterNormalOpen = true;
}

void ChallengeBossPanel::OnCreate() {
  PopupPanel::OnCreate();
  // The list takes the string table's own texts, without the shaping fix, and only on active nodes.
  for (engine::ui::Text* text : node().GetAllInChildren<engine::ui::Text>(false)) {
    const std::string& name = text->node().name();
    if (!name.starts_with('@')) continue;
    // The node's name is itself the string key; an unknown key keeps the layout's text.
    if (const StringTemplate* row = StringTemplate::Tem(name)) text->SetText(row->text);
  }
  content = engine::Ref<engine::Node>(HalvikUtils::FindNodeInAllChildren(&node(), "BossGrids"));
  if (content) itemTemplate = engine::Ref<engine::Node>(content->Find("ChallengeBossItem"));
  // Hidden so the template never shows as a row of its own; each clone is switched on separately
  // below.
  if (itemTemplate) itemTemplate->SetActive(false);
  if (auto* close = HalvikUtils::FindComponent<CustomButton>(&node(), "close"))
    close->onClick.Add(this, &ChallengeBossPanel::OnClickClose);

  if (const auto* themes = BossThemes(); themes && content && itemTemplate) {
    for (const ThemeTemplate* theme : *themes) {
      if (!theme || !SDKControllerBase::HasKey(UnlockKey(theme->key))) continue;
      engine::Node& row = engine::Templates::Instantiate(*itemTemplate, content.get());
      row.SetActive(true);
      row.Add<ChallengeBossItem>().Init(*theme);
    }
  }
  // The home page opens this list while the flag is set, so it is cleared once the list is up, or
  // each later visit would open it again.
  enterNormalOpen = false;
  SDKControllerBase::ShowBannerAd(false);
}

void ChallengeBossPanel::OnDestroy() { SDKControllerBase::HideBannerAd(false); }

void ChallengeBossPanel::OnClickClose() {
  // A second tap on the close button does nothing, so this handler calls Close once.
  if (closed_) return;
  closed_ = true;
  Close();
}

}  // namespace halvik
