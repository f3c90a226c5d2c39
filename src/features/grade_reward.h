#pragma once
// One reward cell of a grade row in the grade reward scene: the currency's picture and amount, a red dot
// while the grade is claimable and a mark once it is claimed. A press on a claimable cell claims the whole
// grade: every cell of that grade hears the grade-reward event and stops reacting, and each of the grade's
// rewards is paid once. The cell layout "UI/Prefabs/GradeReward" carries this component on its root and
// sets `bgColors`; the other parts are found by name.

#include <vector>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"
#include "progression/player_gaming_grade_data.h"

namespace halvik {

class GradeReward : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GradeReward";

  // 0 coins and flags, 1 gems, 2 not yet reached.
  std::vector<engine::Color> bgColors{engine::Color::white, engine::Color::white, engine::Color::white};
  // The grade (1-based) and the grade states as read when the cell was built.
  int rewardIndex = 0;
  std::vector<GamingGradeData> data;

  // Draws reward `index` of grade `rewardIndex` by the grade's state.
  void Init(int rewardIndex, int index);
  void OnClickGet();
  void OnGradeRewardGot(int index);
  void OnDestroy() override;
  // Whether a press still claims.
  bool claimable() const { return claimable_; }

  using Image = engine::ui::Image;
  using Text = engine::ui::Text;
  HALVIK_VV(rewardImage)
  HALVIK_VV_COMPONENT(rewardImage, Image)
  HALVIK_VV(rewardCountText)
  HALVIK_VV_COMPONENT(rewardCountText, Text)
  HALVIK_VV(rewardGetMark)
  HALVIK_VV(rewardGetButton)
  HALVIK_VV_COMPONENT(rewardGetButton, CustomButton)
  HALVIK_VV(redPotObj)
  HALVIK_VV(bgColorImage)
  HALVIK_VV_COMPONENT(bgColorImage, Image)

 private:
  int StateAtCreation() const;
  void ShowClaimed();
  bool claimable_ = false;
  bool listening_ = false;
};

}  // namespace halvik
