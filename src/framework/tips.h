#pragma once
// The toast: one line of text that slides in under the root canvas, stays for a while and fades out.
// There is at most one; a new message while it lives replaces its text and restarts its fade-out timer.
// Every tween runs on unscaled time, so toasts work while the game is paused.

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace halvik {

class Tips : public engine::Component {
 public:
  using Text = engine::ui::Text;
  using CanvasGroup = engine::ui::CanvasGroup;

  // The live toast (empty while none lives; a toast whose layout is still loading does not count).
  static inline engine::Ref<Tips> sLastTips;

  static void Show(const std::string& text, float posY, int fontSize, float duration);

  void OnDestroy() override;

  HALVIK_VV_ROOT(Tips)
  HALVIK_VV_COMPONENT(Tips, CanvasGroup)
  HALVIK_VV(Text)
  HALVIK_VV_COMPONENT(Text, Text)

 private:
  // Fades in, shows the text and fades out `duration` seconds later, then destroys the toast.
  void Display(const std::string& text, int fontSize, float duration);
};

}  // namespace halvik
