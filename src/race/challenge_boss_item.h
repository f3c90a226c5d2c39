#pragma once
// One row of the boss-challenge list: the theme's next boss level (the last one again once all are won),
// its background, the boss's reward and weapon, and the play button that enters the boss race.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "framework/custom_button.h"

namespace halvik {

class BossTemplate;
class LevelTemplate;
class ThemeTemplate;

class ChallengeBossItem final : public engine::Component {
 public:
  void Init(const ThemeTemplate& theme);
  void OnPlayBtnClick();

  int curLevel = 0;
  const ThemeTemplate* theme = nullptr;
  const BossTemplate* boss = nullptr;
  std::vector<const LevelTemplate*> levels;
  engine::Ref<CustomButton> playBtn;
  bool isWin = false;
};

}  // namespace halvik
