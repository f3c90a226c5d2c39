#pragma once
// The currency bar: one per scene, showing the flag, coin and gem balances and following every balance
// change. Its icons are where the currency fly effects land. Fades run on unscaled time.

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace halvik {

class TokenBox : public engine::Component {
 public:
  using CanvasGroup = engine::ui::CanvasGroup;
  using Text = engine::ui::Text;

  // The live bar (empty while none exists).
  static inline engine::Ref<TokenBox> instance;

  // The live bar, or a new one under `parent`.
  static TokenBox* Create(engine::Node& parent);

  void Show();
  void Hide();

  void OnCreate() override;
  void OnDestroy() override;

  HALVIK_VV_ROOT(TokenBox)
  HALVIK_VV_COMPONENT(TokenBox, CanvasGroup)
  HALVIK_VV(coinIcon)
  HALVIK_VV(coinCount)
  HALVIK_VV_COMPONENT(coinCount, Text)
  HALVIK_VV(gemIcon)
  HALVIK_VV(gemCount)
  HALVIK_VV_COMPONENT(gemCount, Text)
  HALVIK_VV(flag)
  HALVIK_VV(flagIcon)
  HALVIK_VV(flagCount)
  HALVIK_VV_COMPONENT(flagCount, Text)

 private:
  void OnCoinChanged(int value);
  void OnGemChanged(int value);
  void OnFlagChanged(int value);
  void FadeTo(float alpha);
};

}  // namespace halvik
