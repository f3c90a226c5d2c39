/*
 * Keeps one dimming overlay that callers show and hide through statics. Show dims the live overlay
 * again or spawns one, waiting for the layout the first time; Hide fades it out and destroys it,
 * or leaves a flag that makes an arriving layout skip its spawn. The overlay enters itself in the
 * statics in OnCreate and takes itself out in OnDestroy.
 */
#include "race/drag_to_control_panel.h"

#include <string>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/templates.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "progression/game_manager.h"

namespace halvik {
namespace {

constexpr engine::Color kDim(0.04f, 0.04f, 0.08f, 0.7f);

// The layout is kept for the life of the process once loaded; `instance` dies with its scene.
struct Statics {
  engine::Ref<DragToControlPanel> instance;
  std::shared_ptr<engine::ObjectTemplate> layout;
  bool alreadyHide = false;
};
Statics sStatics;
// Assigning fresh statics drops the cached layout too, so the next show loads it again.
const engine::ResetRegistration kReset("DragToControlPanel", [] { sStatics = Statics(); });

}  // namespace

DragToControlPanel* DragToControlPanel::instance() { return sStatics.instance.get(); }
bool DragToControlPanel::alreadyHide() { return sStatics.alreadyHide; }

void DragToControlPanel::Show() {
  if (DragToControlPanel* live = sStatics.instance.get()) {
    live->Dim();
    return;
  }
  if (!sStatics.layout) {
    HalvikUtils::GetTempHandle(kLayout)->OnCompleted([](engine::AssetLoad<engine::ObjectTemplate>& done) {
      if (!done.result()) {
        engine::Log::Error(std::string("DragToControlPanel: the layout ") + kLayout + " did not load");
        return;
      }
      sStatics.layout = done.result();
      // The flag is cleared as it is used, so one early hide cancels one spawn; the layout stays
      // cached for later shows.
      if (sStatics.alreadyHide) {
        sStatics.alreadyHide = false;
        return;
      }
      Spawn();
    });
    return;
  }
  Spawn();
}

void DragToControlPanel::Hide() {
  DragToControlPanel* live = sStatics.instance.get();
  if (!live) {
    sStatics.alreadyHide = true;
    return;
  }
  engine::Ref<CanvasGroup> group = live->vvDragToControlPanel_CanvasGroup();
  engine::Tween::Kill(*group);
  // The scene may destroy the overlay before the fade ends, hence a Ref tested on completion. The
  // fade ignores the time scale, so it also runs while the game stands at scale 0.
  engine::Ref<engine::Node> overlay(live->node());
  engine::Tween::Fade(*group, 0, kFadeTime).SetEase(engine::Ease::Linear).SetUpdate(true).OnComplete([overlay] {
    if (overlay) engine::Destroy(*overlay);
  });
}

void DragToControlPanel::Spawn() {
  // Two shows during the first load both end here; the second only dims the overlay of the first.
  if (DragToControlPanel* live = sStatics.instance.get()) {
    live->Dim();
    return;
  }
  engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
  // Needs a loaded layout; both paths in Show make sure of it before calling.
  engine::Node& root = engine::Templates::Instantiate(*sStatics.layout, canvas ? &canvas->node() : nullptr);
  root.Add<DragToControlPanel>().Dim();
}

void DragToControlPanel::Dim() {
  // A hide fade in progress is cancelled: the overlay stays, at full alpha.
  engine::Ref<CanvasGroup> group = vvDragToControlPanel_CanvasGroup();
  engine::Tween::Kill(*group);
  group->SetAlpha(1);
  engine::Ref<Image> image = vvDragToControlPanel_Image();
  // The colour starts at alpha 0.7 and settles to 0.3 within 0.3 seconds, so each call darkens the
  // screen at once and then eases off.
  image->SetColor(kDim);
  engine::Tween::Kill(*image);
  engine::Tween::Fade(*image, kDimAlpha, kFadeTime).SetEase(engine::Ease::Linear).SetUpdate(true);
}

void DragToControlPanel::OnCreate() {
  sStatics.instance = this;
  for (engine::ui::Text* text : node().GetAllInChildren<engine::ui::Text>(false)) {
    const std::string& name = text->node().name();
    if (name.starts_with('@')) text->SetText(GameManager::GetText(name));
  }
}

void DragToControlPanel::OnDestroy() {
  // Only the registered overlay clears the entry; one that is destroyed late must not wipe out its
  // successor.
  if (sStatics.instance.get() == this) sStatics.instance.reset();
}

}  // namespace halvik
