/*
 * Shows a message by reusing the live toast or, when there is none, loading the layout and
 * building one. Both routes end in Display, which owns the fades and the toast's lifetime.
 */
#include "framework/tips.h"

#include "engine/assets.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"

namespace halvik {
namespace {

constexpr const char* kLayout = "UI/Prefabs/Tips";

}  // namespace

void Tips::Show(const std::string& text, float posY, int fontSize, float duration) {
  // A toast already marked for destruction still answers through its handle, so it is ruled out
  // separately. A reused toast keeps its old posY.
  if (Tips* live = sLastTips.get(); live && !live->node().destroyPending()) {
    live->Display(text, fontSize, duration);
    return;
  }
  auto load = HalvikUtils::GetTempHandle(kLayout);
  load->OnCompleted([text, posY, fontSize, duration](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.result()) return;
    engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
    engine::Node& node = engine::Templates::Instantiate(*done.result(), canvas ? &canvas->node() : nullptr);
    Tips& tips = node.Add<Tips>();
    sLastTips = &tips;
    tips.vvTips_CanvasGroup()->SetAlpha(0);
    node.SetLocalPosition(engine::Vector3(128, posY, 0));
    engine::Tween::LocalMoveX(node, 0, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    tips.Display(text, fontSize, duration);
  });
}

void Tips::Display(const std::string& text, int fontSize, float duration) {
  CanvasGroup& group = *vvTips_CanvasGroup();
  // Also cancels the fade-out queued for the previous message, which would otherwise destroy the
  // toast too early.
  engine::Tween::Kill(group);
  engine::Tween::Fade(group, 1, 0.15f).SetUpdate(true);
  Text& label = *vvText_Text();
  label.SetFontSize(fontSize);
  label.SetText(text);
  engine::Ref<engine::Node> self(&node());
  // With a duration of 2 the fade-out starts after 2 seconds and the toast is destroyed at about
  // 2.3.
  engine::Tween::Fade(group, 0, 0.3f).SetDelay(duration).SetUpdate(true).OnComplete([self] {
    if (self) engine::Destroy(self);
  });
}

void Tips::OnDestroy() {
  // A toast whose layout arrived late may have replaced this one as the live toast; keep that one.
  if (sLastTips.get() == this || !sLastTips) sLastTips.reset();
}

}  // namespace halvik
