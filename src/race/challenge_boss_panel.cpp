#include "race/challenge_boss_panel.h"

#include <memory>
#include <string_view>
#include <utility>

#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/assets.h"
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

// The list takes the string table's own texts, without the shaping fix, and only on active nodes.
void SetRawTexts(engine::Node& root) {
  for (engine::ui::Text* text : root.GetAllInChildren<engine::ui::Text>(false)) {
    const std::string& name = text->node().name();
    if (!name.starts_with('@')) continue;
    if (const StringTemplate* row = StringTemplate::Tem(name)) text->SetText(row->text);
  }
}

// The layout's description of the node `name`, searched depth first.
const engine::Json* FindDescription(const engine::Json& node, std::string_view name) {
  if (!node.is_object()) return nullptr;
  if (auto it = node.find("name"); it != node.end() && it->is_string() && it->get_ref<const std::string&>() == name)
    return &node;
  if (auto children = node.find("children"); children != node.end() && children->is_array())
    for (const auto& child : *children)
      if (const engine::Json* found = FindDescription(child, name)) return found;
  return nullptr;
}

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
  if (isWin && CurBossThemeTemplate) UnlockBoss(CurBossThemeTemplate->key, CurBossLevel + 1);
  CurBossThemeTemplate = nullptr;
  CurLevelTemplate = nullptr;
  CurBossLevel = 0;
  enterNormalOpen = true;
}

void ChallengeBossPanel::OnCreate() {
  PopupPanel::OnCreate();
  SetRawTexts(node());
  content = engine::Ref<engine::Node>(HalvikUtils::FindNodeInAllChildren(&node(), "BossGrids"));
  if (content) itemTemplate = engine::Ref<engine::Node>(content->Find("ChallengeBossItem"));
  if (itemTemplate) itemTemplate->SetActive(false);
  if (auto* close = HalvikUtils::FindComponent<CustomButton>(&node(), "close"))
    close->onClick.Add(this, &ChallengeBossPanel::OnClickClose);

  // Rows are made from the layout's description of the row template: its buttons cannot be copied from
  // the live node.
  std::shared_ptr<engine::ObjectTemplate> layout = engine::Assets::Load<engine::ObjectTemplate>(kLayout);
  const engine::Json* row = layout ? FindDescription(layout->json(), "ChallengeBossItem") : nullptr;
  if (const auto* themes = BossThemes(); themes && content && row) {
    for (const ThemeTemplate* theme : *themes) {
      if (!theme || !SDKControllerBase::HasKey(UnlockKey(theme->key))) continue;
      engine::Node& copy = engine::Templates::Build(*row, content.get(), layout->source());
      copy.SetActive(true);
      SetRawTexts(copy);
      copy.Add<ChallengeBossItem>().Init(*theme);
    }
  }
  enterNormalOpen = false;
  SDKControllerBase::ShowBannerAd(false);
}

void ChallengeBossPanel::OnDestroy() { SDKControllerBase::HideBannerAd(false); }

void ChallengeBossPanel::OnClickClose() {
  if (closed_) return;
  closed_ = true;
  Close();
}

}  // namespace halvik
