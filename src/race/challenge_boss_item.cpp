/*
 * Fills one list row from a theme. Init turns the stored number of won boss levels into the level
 * on offer, then writes the boss's name, background, reward and weapon into children found by
 * path; a missing child or sprite is skipped and the rest still fills. The play click passes the
 * theme, level and index kept here to ChallengeBossPanel's statics, from which the next race scene
 * reads them.
 */
#include "race/challenge_boss_item.h"

#include <string>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/image/sprite.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/panex_atlas.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "race/challenge_boss_panel.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(ChallengeBossItem, engine::fields::None());

namespace {

// The row's node at `path` (names from the row down), or null.
engine::Node* At(const engine::Component& row, std::string_view path) { return row.node().Find(path); }

template <class T>
T* ComponentAt(const engine::Component& row, std::string_view path) {
  engine::Node* found = At(row, path);
  return found ? found->Get<T>() : nullptr;
}

void Show(const engine::Component& row, std::string_view path, bool shown) {
  if (engine::Node* found = At(row, path)) found->SetActive(shown);
}

// Null for a type without an icon here; Init then leaves the sprite that the layout already has.
const char* RewardSprite(GameRewardType type) {
  switch (type) {
    case GameRewardType::钻石: return "game_diamond1";
    case GameRewardType::金币: return "game_coin1";
    case GameRewardType::奖券: return "home_flag1";
    default: return nullptr;
  }
}

}  // namespace

void ChallengeBossItem::Init(const ThemeTemplate& row) {
  theme = &row;
  levels = row.levelList;
  const int n = static_cast<int>(levels.size());
  // An empty theme would give index -1 below. The row stays as laid out and its play button is
  // never bound.
  if (n == 0) return;
  const int won = SDKControllerBase::GetInt("boss_" + row.key, 0);
  isWin = won >= n;
  // With 3 levels, a stored 1 selects index 1, shown as Lv.20; a stored 3 or more sets isWin and
  // selects index 2, shown as Lv.30.
  curLevel = isWin ? n - 1 : won;
  const LevelTemplate* level = levels[static_cast<std::size_t>(curLevel)];
  boss = level ? level->boss : nullptr;
  Show(*this, "win", isWin);
  // Without a boss the row stops here, before the click is bound, so it cannot start a race.
  if (!boss) return;

  if (!boss->challengeBossItemBgPath.empty()) {
    auto load = engine::Assets::LoadAsync<engine::Sprite>(boss->challengeBossItemBgPath);
    // The row can be destroyed while the sprite loads, so the callback holds a Ref to the image
    // and tests it on arrival.
    load->OnCompleted([bg = engine::Ref<engine::ui::Image>(ComponentAt<engine::ui::Image>(*this, "mask1/bg"))](
                          engine::AssetLoad<engine::Sprite>& done) {
      if (bg && done.result()) bg->SetSprite(done.result());
    });
  }

  // Boss levels count in tens: index 0 reads Lv.10.
  if (auto* text = ComponentAt<engine::ui::Text>(*this, "level"))
    text->SetText(GameManager::GetText(boss->bossNameId) + " Lv." + std::to_string(curLevel + 1) + "0");

  playBtn = engine::Ref<CustomButton>(ComponentAt<CustomButton>(*this, "play"));
  if (playBtn) playBtn->onClick.Add(this, &ChallengeBossItem::OnPlayBtnClick);

  engine::Node* reward = At(*this, "reward");
  // The amount's text is the first child of the reward icon.
  engine::Node* count = reward && reward->ChildCount() > 0 ? reward->Child(0) : nullptr;
  if (boss->bossRewardCount <= 0) {
    if (reward) reward->SetActive(false);
    if (count) count->SetActive(false);
  } else {
    if (auto* icon = reward ? reward->Get<engine::ui::Image>() : nullptr)
      if (const char* name = RewardSprite(boss->bossRewardType))
        if (auto sprite = PanexAtlas::GetSprite(name)) icon->SetSprite(sprite);
    if (auto* text = count ? count->Get<engine::ui::Text>() : nullptr) text->SetText(std::to_string(boss->bossRewardCount));
  }

  const bool hasWeapon = !boss->WeaponRewardId.empty();
  Show(*this, "weapon", hasWeapon);
  Show(*this, "weaponBottom", hasWeapon);
  if (hasWeapon)
    if (const WeaponTemplate* weapon = WeaponTemplate::Tem(boss->WeaponRewardId))
      if (auto* icon = ComponentAt<engine::ui::Image>(*this, "weapon"))
        if (auto sprite = PanexAtlas::GetSprite(weapon->icon + "_miaobian")) icon->SetSprite(sprite);
}

void ChallengeBossItem::OnPlayBtnClick() {
  if (!theme || levels.empty()) return;
  SDKControllerBase::Track(TrackData::TrackType::onPlayChallengeBossBtnClick);
  // The three statics must be set before Enter, because the scene it loads takes its theme and
  // level from them.
  ChallengeBossPanel::CurBossThemeTemplate = theme;
  ChallengeBossPanel::CurLevelTemplate = levels[static_cast<std::size_t>(curLevel)];
  ChallengeBossPanel::CurBossLevel = curLevel;
  GameScene::Enter(GameScene::SceneMode::challenge_boss, false);
}

}  // namespace halvik
