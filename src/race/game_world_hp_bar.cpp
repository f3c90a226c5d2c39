/*
 * Mirrors the player's HP as a number and a fill bar. OnUpdate compares the motorcycle's HP with
 * lastHP and redraws only on a change, with a short punch of the bar. Show and Hide fade the whole
 * group and switch its input, and it starts hidden.
 */
#include "race/game_world_hp_bar.h"

#include <string>

#include "data/equipment_tables.h"
#include "engine/node.h"
#include "engine/tween/ui_tweens.h"
#include "framework/halvik_utils.h"
#include "world/motorcycle.h"

namespace halvik {

GameWorldHPBar& GameWorldHPBar::Create(engine::Node& parent) {
  return HalvikUtils::Instantiate(kLayout, &parent).Add<GameWorldHPBar>();
}

void GameWorldHPBar::OnCreate() {
  engine::Ref<CanvasGroup> group = vvGameWorldHPBar_CanvasGroup();
  group->SetAlpha(0);
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
}

void GameWorldHPBar::OnUpdate() {
  Motorcycle* motor = player.get();
  // Without a player the last figures stay on show.
  if (!motor || motor->HP == lastHP) return;
  lastHP = motor->HP;
  vvHP_Text()->SetText(std::to_string(lastHP));
  const MotorcycleAttributeTemplate* attribute = motor->attribute();
  // A missing row or a maximum of 0 or less falls back to 1, which keeps the division below valid.
  // With a maximum of 200, 50 HP fills 0.25.
  const float maxHP = attribute && attribute->maxHP > 0 ? static_cast<float>(attribute->maxHP) : 1.0f;
  // The fill stops at full: continue buffs may lift HP above the row's maximum.
  vvHPImage_Image()->SetFillAmount(static_cast<float>(lastHP) / maxHP);
  engine::Ref<engine::Node> group = vvrootNode();
  engine::Tween::Kill(*group);
  engine::Tween::PunchPosition(*group, {0, 12, 0}, 1, 10, 1).SetUpdate(true);
}

void GameWorldHPBar::Show() {
  engine::Ref<CanvasGroup> group = vvGameWorldHPBar_CanvasGroup();
  // Stops a fade still running from Hide, so that two tweens do not pull the alpha in opposite
  // directions.
  engine::Tween::Kill(*group);
  engine::Tween::Fade(*group, 1, kFadeTime).SetEase(engine::Ease::Linear).SetUpdate(true);
  group->SetBlocksRaycasts(true);
  group->SetInteractable(true);
}

void GameWorldHPBar::Hide() {
  engine::Ref<CanvasGroup> group = vvGameWorldHPBar_CanvasGroup();
  engine::Tween::Kill(*group);
  engine::Tween::Fade(*group, 0, kFadeTime).SetEase(engine::Ease::Linear).SetUpdate(true);
  // Input is cut as soon as the fade starts, so the fading bar no longer catches touches.
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
}

}  // namespace halvik
