/*
 * Fills one grade row: its number, a GradeReward cell for each listed reward, the cover and marker
 * by the stored state, and the tier's two sprites. The cells are built during Init, while the
 * sprites are set from LoadSprite's completion callback and may arrive later.
 */
#include "features/grade_reward_line.h"

#include <stdexcept>
#include <string>

#include "data/enum_names.h"
#include "engine/assets.h"
#include "engine/image/sprite.h"
#include "engine/log.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "features/grade_reward.h"
#include "progression/grade_design_data.h"
#include "progression/player_gaming_grade_data.h"

namespace halvik {

// The row may be gone when the sprite arrives, so the callback holds a Ref and tests it. A failed
// load leaves the image unchanged.
void GradeLineReward::LoadSprite(const std::string& key, engine::Ref<Image> target) {
  auto load = engine::Assets::LoadAsync<engine::Sprite>(key);
  load->OnCompleted([target](engine::AssetLoad<engine::Sprite>& done) {
    if (target && done.result()) target->SetSprite(done.result());
  });
}

void GradeLineReward::Init(int rewardIndex) {
  vvnumberText_Text()->SetText(std::to_string(rewardIndex));
  const DesignGradeData& row = GradeDesignData::gradeDesignData().at(rewardIndex);
  // An absent reward list is a grade without rewards.
  const std::size_t rewards = row.rewardType ? row.rewardType->size() : 0;
  if (rewards > 0) {
    auto cell = engine::Assets::Load<engine::ObjectTemplate>(GradeReward::kLayout);
    if (!cell) throw std::runtime_error(std::string("the layout ") + GradeReward::kLayout + " did not load");
    for (std::size_t i = 0; i < rewards; ++i) {
      engine::Node& copy = engine::Templates::Instantiate(*cell, vvrewardParent().get());
      copy.SetActive(true);
      if (auto* reward = copy.Get<GradeReward>()) reward->Init(rewardIndex, static_cast<int>(i));
    }
  }
  PlayerGamingGradeData& grades = PlayerGamingGradeData::Ins();
  // States count from 0, so grade 1 asks for position 0. The marker is considered only for a grade
  // not reached.
  if (grades.GetRewardState(rewardIndex - 1) == 0) {
    vvbgObj()->SetActive(true);
    if (grades.IsFirstNoReward(rewardIndex - 1)) vvlineObj()->SetActive(true);
  }
  // The enum's name is part of both asset keys, so renaming a grade type also means renaming its
  // sprites.
  const std::string tier = "T_" + std::string(EnumName(row.gradeType));
  LoadSprite(tier, vvnumberImage_Image());
  LoadSprite(tier + "_底图", vvnumberBgImage_Image());
}

HALVIK_COMPONENT(GradeLineReward, engine::fields::None());

}  // namespace halvik
