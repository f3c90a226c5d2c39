/*
 * Builds one tier: it takes the name and coin factor of the tier's last grade and appends a
 * GradeLineReward for each grade, which fills itself.
 */
#include "features/grade_reward_root.h"

#include <stdexcept>
#include <string>

#include "engine/assets.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "features/grade_reward_line.h"
#include "progression/game_manager.h"
#include "progression/grade_design_data.h"
#include "progression/player_gaming_grade_data.h"

namespace halvik {

void GradeRewardRoot::Init(int preIndex, int currIndex) {
  vvgradeNameText_Text()->SetText(GradeDesignData::GetGradeName(currIndex));
  auto row = engine::Assets::Load<engine::ObjectTemplate>(GradeLineReward::kLayout);
  if (!row) throw std::runtime_error(std::string("the layout ") + GradeLineReward::kLayout + " did not load");
  // preIndex is the last grade of the tier before, so Init(3, 6) makes rows 4, 5 and 6.
  for (int grade = preIndex + 1; grade <= currIndex; ++grade) {
    engine::Node& copy = engine::Templates::Instantiate(*row, vvrewardParent().get());
    copy.SetActive(true);
    if (auto* line = copy.Get<GradeLineReward>()) line->Init(grade);
  }
  // States count from 0, so position preIndex belongs to grade preIndex + 1, the first of this
  // tier.
  vvnameBgObj()->SetActive(PlayerGamingGradeData::Ins().GetRewardState(preIndex) == 0);
  // A factor of 0.25 becomes 25 here, to be shown as a percentage.
  const float percent = GradeDesignData::GetGradeCoinMul(currIndex) * 100;
  vvcoinText_Text()->SetText("+" + engine::Format("{0}", percent) + "%" + GameManager::GetText("@40008"));
}

HALVIK_COMPONENT(GradeRewardRoot, engine::fields::None());

}  // namespace halvik
