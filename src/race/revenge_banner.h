#pragma once
// The "revenge" banner over the race after the player kills the rival who killed them last: a ribbon
// sweeps in, the word of the player's language stamps onto it, holds and fades, all within the 5 s the
// race scene keeps it. The layout carries one skin per language, a child of "skins" named by the skin
// name the string table gives ("en", "zh", ...); the others stay hidden, English when the name is
// unknown. Runs on game time, like the banner's 5 s life.

#include <string_view>

#include "engine/component.h"
#include "framework/ui_binding.h"

namespace halvik {

class RevengeBanner final : public engine::Component {
 public:
  static constexpr const char* kDefaultSkin = "en";
  // Seconds: the ribbon's sweep, the word's stamp after it, the hold, and the fade that ends it.
  static constexpr float kSweep = 0.3f;
  static constexpr float kStamp = 0.35f;
  static constexpr float kFadeAt = 4.4f;
  static constexpr float kFade = 0.5f;

  // Shows the skin `name` (the default one when the layout has no such skin) and starts the animation.
  void SetSkin(std::string_view name);
  // The skin on show, or null before SetSkin.
  engine::Node* skin() const { return skin_.get(); }

  HALVIK_VV(ribbon)
  HALVIK_VV(skins)

 private:
  engine::Ref<engine::Node> skin_;
};

}  // namespace halvik
