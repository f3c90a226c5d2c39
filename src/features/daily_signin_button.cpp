/*
 * Puts the dot under the button and switches it by the sign-in state. OnStart loads the dot,
 * subscribes to claims and starts the repeating check; all three lead to Tick, which does nothing
 * until the dot exists.
 */
#include "features/daily_signin_button.h"

#include "data/feature_tables.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "progression/game_manager.h"

namespace halvik {

void GameWorldSigninButton::OnStart() {
  engine::Ref<GameWorldSigninButton> self(this);
  auto load = HalvikUtils::GetTempHandle(kDotLayout);
  load->OnCompleted([self](engine::AssetLoad<engine::ObjectTemplate>& done) {
    // The button may be gone by the time the layout has loaded.
    if (!self) return;
    if (!done.result()) {
      engine::Log::Error("GameWorldSigninButton: the dot layout did not load");
      return;
    }
    engine::Node& dot = engine::Templates::Instantiate(*done.result(), &self->node());
    dot.SetName("HomeDotHint");
    self->dotHint = engine::Ref<engine::Node>(&dot);
    // Applies the current state to the new dot without waiting for the next repeat.
    self->Tick();
  });
  maxTimes = static_cast<int>(SigninTemplate::Dic().size());
  GameManager::onSignin.Add(this, &GameWorldSigninButton::Tick, true);
  Tick();
  DelayCallRepeating(kTickCall, 1.0f, 1.0f, [this] { Tick(); });
}

void GameWorldSigninButton::OnDestroy() { GameManager::onSignin.Remove(this, &GameWorldSigninButton::Tick); }

void GameWorldSigninButton::Tick() {
  // With 7 rows and 7 claims, 7 < 7 fails, so the dot stays hidden even if canSignin is true.
  if (dotHint) dotHint->SetActive(GameManager::sSigninTimes < maxTimes && GameManager::canSignin());
}

HALVIK_COMPONENT(GameWorldSigninButton, engine::fields::None());

}  // namespace halvik
