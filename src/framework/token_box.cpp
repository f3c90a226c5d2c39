/*
 * Mirrors the three balances into labels by listening to the game services from creation to
 * destruction. Create hands back the live bar if there is one, and adding the component registers
 * a new bar as the live one and fades it in.
 */
#include "framework/token_box.h"

#include "engine/tween/ui_tweens.h"
#include "framework/halvik_utils.h"
#include "progression/game_services.h"

namespace halvik {
namespace {

constexpr const char* kLayout = "UI/Prefabs/TokenBox";

}  // namespace

TokenBox* TokenBox::Create(engine::Node& parent) {
  // A bar being destroyed with its scene is not the live one.
  if (TokenBox* live = instance.get(); live && !live->node().destroyPending()) return live;
  engine::Node& node = HalvikUtils::Instantiate(kLayout, &parent);
  return &node.Add<TokenBox>();
}

void TokenBox::OnCreate() {
  instance = this;
  GameServices::onCoinChanged().Add(this, &TokenBox::OnCoinChanged, true);
  GameServices::onGemChanged().Add(this, &TokenBox::OnGemChanged, true);
  GameServices::onFlagChanged().Add(this, &TokenBox::OnFlagChanged, true);
  // The events report only later changes, so the present balances are pushed through the same
  // handlers once.
  OnFlagChanged(GameServices::flag());
  OnCoinChanged(GameServices::coin());
  OnGemChanged(GameServices::gem());
  vvflag()->SetActive(GameServices::hasNationalDayActivity());
  // Starts transparent so that Show has something to fade in from.
  vvTokenBox_CanvasGroup()->SetAlpha(0);
  Show();
}

void TokenBox::OnDestroy() {
  // The events outlive the bar, so each handler added in OnCreate has to be taken off here.
  GameServices::onCoinChanged().Remove(this, &TokenBox::OnCoinChanged);
  GameServices::onGemChanged().Remove(this, &TokenBox::OnGemChanged);
  GameServices::onFlagChanged().Remove(this, &TokenBox::OnFlagChanged);
  // A newer bar that has already registered itself is left in place.
  if (instance.get() == this || !instance) instance.reset();
}

void TokenBox::Show() { FadeTo(1); }
void TokenBox::Hide() { FadeTo(0); }

void TokenBox::FadeTo(float alpha) {
  CanvasGroup& group = *vvTokenBox_CanvasGroup();
  // Show and Hide can follow each other quickly; the last call wins and starts from the current
  // alpha.
  engine::Tween::Kill(group);
  engine::Tween::Fade(group, alpha, 0.15f).SetEase(engine::Ease::Linear).SetUpdate(true);
}

void TokenBox::OnCoinChanged(int value) { vvcoinCount_Text()->SetText(GameServices::KM(value)); }
void TokenBox::OnGemChanged(int value) { vvgemCount_Text()->SetText(GameServices::KM(value)); }
void TokenBox::OnFlagChanged(int value) { vvflagCount_Text()->SetText(GameServices::KM(value)); }

}  // namespace halvik
