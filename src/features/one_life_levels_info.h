#pragma once
// The nine-node progress strip of a one-life run ("UI/Prefabs/ChallengeLevelsInfo"), shown in the
// challenge HUD and the challenge death popup. Children 0..8 of the strip's root are the level nodes
// (each node's first child carries the dot image); at creation the nodes spread around the current level,
// the cleared dots turn green, the current one yellow, enlarged and pulsing, and the final prize shows the
// ninth step's motorcycle (or a gem once it is owned). MarkDeath puts the "X" on the current level.

#include "engine/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace engine {
class Node;
}

namespace halvik {

class OneLifeLevelsInfo final : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/ChallengeLevelsInfo";
  static constexpr int kLevelCount = 9;

  // The sideways shift, in layout units, of a node `distance` nodes away from the current one.
  static int Spread(int distance) { return distance <= 0 ? 0 : 8 / distance; }

  void OnCreate() override;
  void MarkDeath();

  // The level node at `index` (0..8), or null.
  engine::Node* levelNode(int index) const;

  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  HALVIK_VV(challengeRewardIcon)
  HALVIK_VV_COMPONENT(challengeRewardIcon, Image)
  HALVIK_VV(deathMark)
  HALVIK_VV_COMPONENT(deathMark, Text)

 private:
  int current_ = 0;
};

}  // namespace halvik
