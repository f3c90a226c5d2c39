#pragma once
// The home page's grade badge (`GradeController`): the current grade's number and tier name, its stars
// (black, white for those earned in the grade), the picture of the next grade's first reward and a red dot
// while a grade reward waits; a press opens the grade reward scene. It draws itself once, at start. The
// layout "UI/Prefabs/HomeGradeBadge" sets `rewardSprites` (coin, gem, flag); its parts are found by name,
// the stars as "star0" to "star4".

#include <array>
#include <memory>

#include "engine/component.h"
#include "engine/image/sprite.h"
#include "engine/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"

namespace halvik {

class GradeController : public engine::Component {
 public:
  static constexpr int kStars = 5;

  // 0 coin, 1 gem, 2 flag.
  std::array<std::shared_ptr<engine::Sprite>, 3> rewardSprites;

  void OnCreate() override;
  void OnStart() override;
  void OnClickReward();

  engine::Node* star(int i);

  using Image = engine::ui::Image;
  using Text = engine::ui::Text;
  HALVIK_VV(gradeLevelText)
  HALVIK_VV_COMPONENT(gradeLevelText, Text)
  HALVIK_VV(gradeNameText)
  HALVIK_VV_COMPONENT(gradeNameText, Text)
  HALVIK_VV(gradeRewardImage)
  HALVIK_VV_COMPONENT(gradeRewardImage, Image)
  HALVIK_VV(rewardBtn)
  HALVIK_VV_COMPONENT(rewardBtn, CustomButton)
  HALVIK_VV(redPotObj)
};

}  // namespace halvik
