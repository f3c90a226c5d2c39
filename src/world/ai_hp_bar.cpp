#include "world/ai_hp_bar.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/tween/ui_tweens.h"

namespace halvik {

namespace {

constexpr float kFadeTime = 0.15f;
constexpr float kFillTime = 0.6f;
// How long a hit stays shown before the bar fades out.
constexpr float kShowTime = 2.0f;
// Half-blinks of the emptied bar: an odd count ends hidden.
constexpr int kBlinkLoops = 7;

}  // namespace

void AIHPBar::OnCreate() {
  canvasGroup = Get<engine::ui::CanvasGroup>();
  if (node().ChildCount() > 0) hpImage = node().Child(0)->Get<engine::ui::Image>();
}

void AIHPBar::OnLateUpdate() {
  if (engine::Node* follow = followPoint.get()) node().SetPosition(follow->position());
}

void AIHPBar::Init(engine::Node& follow, float initPercentage) {
  followPoint = &follow;
  canvasGroup->SetAlpha(0);
  hpImage->SetFillAmount(initPercentage);
}

void AIHPBar::Show(float rawPercentage, float newPercentage) {
  using engine::Tween;
  try {
    // Fade tweens target the group, fill tweens the image, so each kill leaves the other alone.
    engine::ui::CanvasGroup& group = *canvasGroup;
    engine::ui::Image& image = *hpImage;
    Tween::Kill(group);
    Tween::Fade(group, 1, kFadeTime);
    Tween::Kill(image);
    image.SetFillAmount(rawPercentage);
    Tween::FillAmount(image, newPercentage, kFillTime).SetEase(engine::Ease::OutBounce);
    if (newPercentage > 0) {
      Tween::Fade(group, 0, kFadeTime).SetDelay(kShowTime);
    } else {
      Tween::Fade(group, 0, kFadeTime)
          .SetDelay(kFillTime)
          .SetEase(engine::Ease::Linear)
          .SetLoops(kBlinkLoops, engine::LoopType::Yoyo);
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AIHPBar.Show: ") + e.what());
  }
}

}  // namespace halvik
