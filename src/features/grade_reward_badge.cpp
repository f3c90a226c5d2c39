/*
 * Draws the home badge once from the stored star count and the grade table, and leads a press to
 * the grade reward scene. OnStart goes from stars to grade, from the grade to its table row, and
 * from the following row to the reward picture. The pictures come from the layout through
 * GradeControllerFields, and the switch in OnStart depends on their order.
 */
#include "features/grade_reward_badge.h"

#include <algorithm>
#include <string>

#include "engine/image/asset_keys.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/loading_scene.h"
#include "progression/grade_design_data.h"
#include "progression/player_gaming_grade_data.h"

namespace halvik {

void GradeController::OnCreate() { vvrewardBtn_CustomButton()->onClick.Add(this, &GradeController::OnClickReward); }

void GradeController::OnClickReward() { LoadingScene::GotoScene("GradeRewardScene", "LoadingScene"); }

// The result can be null, and OnStart then skips that star.
engine::Node* GradeController::star(int i) {
  return HalvikUtils::FindNodeInAllChildren(&node(), "star" + std::to_string(i));
}

void GradeController::OnStart() {
  PlayerGamingGradeData& grades = PlayerGamingGradeData::Ins();
  const DesignGradeTable& table = GradeDesignData::gradeDesignData();
  const int stars = grades.GetStarCount();
  const int grade = GradeDesignData::GetGradeIndex(stars);
  // The layout has five stars, so a table value of 7 shows 5 and a negative one shows none.
  const int shown = std::clamp(table.at(grade).showStarCount, 0, kStars);
  vvgradeLevelText_Text()->SetText(std::to_string(grade));
  vvgradeNameText_Text()->SetText(GradeDesignData::GetGradeName(grade));

  // At the last grade the earned stars can pass its total: then every star is white.
  const int remaining = GradeDesignData::GetTotalStar(grade) - stars;
  // Stars still missing are taken off the shown ones: with 5 shown, a total of 20 and 17 earned, 3
  // remain and 2 are white. With 22 earned, 5 + 2 gives 7, which the clamp cuts to 5.
  const int white = std::clamp(shown - remaining, 0, shown);
  // Runs over all five nodes rather than `shown`, so that the surplus stars are switched off.
  for (int i = 0; i < kStars; ++i) {
    engine::Node* node = star(i);
    if (!node) continue;
    node->SetActive(i < shown);
    if (auto* image = node->Get<Image>()) image->SetColor(i < white ? engine::Color::white : engine::Color::black);
  }

  // The next grade's first reward; a grade without rewards leaves the picture as it is.
  if (auto next = table.find(grade + 1); next != table.end() && next->second.rewardType &&
                                         !next->second.rewardType->empty()) {
    // Stays null for a type without a picture or a slot that was never filled; the image then
    // keeps its present sprite.
    std::shared_ptr<engine::Sprite> sprite;
    switch (next->second.rewardType->front()) {
      case GameRewardType::奖券: sprite = rewardSprites[2]; break;
      case GameRewardType::钻石: sprite = rewardSprites[1]; break;
      case GameRewardType::金币: sprite = rewardSprites[0]; break;
      default: break;
    }
    if (sprite) vvgradeRewardImage_Image()->SetSprite(sprite);
  }
  vvredPotObj()->SetActive(grades.HasNoGetReward());
}

namespace {

// rewardSprites: three sprite keys (coin, gem, flag).
const engine::FieldList& GradeControllerFields() {
  static const engine::FieldList list{
      engine::fields::Custom<GradeController>(
          "rewardSprites",
          [](GradeController& badge, const engine::Json& j, const std::string& key, engine::TemplateContext&) {
            const engine::Json& keys = engine::fields::Field(j, key);
            if (!keys.is_array()) return;
            // Extra keys are ignored, and a missing or non-string entry leaves its slot as it was.
            for (std::size_t i = 0; i < badge.rewardSprites.size() && i < keys.size(); ++i)
              if (keys[i].is_string()) badge.rewardSprites[i] = engine::LoadSprite(keys[i].get<std::string>());
          },
          [](const GradeController& badge, const engine::Node&) {
            // An unset sprite still writes an entry, so later sprites keep their position; the
            // reader skips that entry because it is not a string.
            engine::Json out = engine::Json::array();
            for (const auto& sprite : badge.rewardSprites)
              out.push_back(sprite ? engine::Json(engine::KeyOf(sprite)) : engine::Json());
            return out;
          }),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(GradeController, GradeControllerFields());

}  // namespace halvik
