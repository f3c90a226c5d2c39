/*
 * Shows one skin of the banner and restarts its animation from fixed starting values, so SetSkin
 * can be called again while an earlier run is still playing. The ribbon, the skin and the canvas
 * group are animated independently, and whichever is absent is skipped.
 */
#include "race/revenge_banner.h"

#include <string>

#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect.h"

namespace halvik {

HALVIK_COMPONENT(RevengeBanner, engine::fields::None());

void RevengeBanner::SetSkin(std::string_view name) {
  engine::Node* skins = vvskins().get();
  if (!skins) return;
  engine::Node* chosen = nullptr;
  engine::Node* fallback = nullptr;
  for (int i = 0; i < skins->ChildCount(); ++i) {
    engine::Node* child = skins->Child(i);
    if (child->name() == name) chosen = child;
    if (child->name() == kDefaultSkin) fallback = child;
  }
  if (!chosen) chosen = fallback;
  // With neither the requested skin nor the default one, chosen is null and every child is hidden.
  for (int i = 0; i < skins->ChildCount(); ++i) skins->Child(i)->SetActive(skins->Child(i) == chosen);
  skin_ = chosen;

  if (engine::Node* ribbon = vvribbon().get()) {
    engine::Tween::Kill(*ribbon);
    ribbon->SetLocalScale(engine::Vector3(0, 1, 1));
    engine::Tween::Scale(*ribbon, engine::Vector3(1, 1, 1), kSweep).SetEase(engine::Ease::OutQuad);
  }
  if (chosen) {
    engine::Tween::Kill(*chosen);
    chosen->SetLocalScale(engine::Vector3(2.5f, 2.5f, 1));
    // Waits for the ribbon, then shrinks from 2.5 times its size between 0.3 s and 0.65 s.
    engine::Tween::Scale(*chosen, engine::Vector3(1, 1, 1), kStamp).SetEase(engine::Ease::OutBack).SetDelay(kSweep);
  }
  if (auto* group = node().Get<engine::ui::CanvasGroup>()) {
    engine::Tween::Kill(*group);
    group->SetAlpha(0);
    engine::Tween::Fade(*group, 1, kSweep).SetEase(engine::Ease::Linear);
    // Runs from 4.4 s to 4.9 s, just inside the banner's 5 s.
    engine::Tween::Fade(*group, 0, kFade).SetEase(engine::Ease::Linear).SetDelay(kFadeAt);
  }
}

}  // namespace halvik
