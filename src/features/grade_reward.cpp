/*
 * Draws one reward cell from the grade table and the stored grade states, and turns a press into a
 * claim of the whole grade. Init comes first: it takes the snapshot `data`, picks picture and
 * colour, and arms the button. A claim runs from OnClickGet through the stored mark to
 * getGradeRewardEvent, which moves the grade's cells to ShowClaimed, and ends with the GameManager
 * grants and a save. A state is 0 for not reached, 1 for claimed and 2 for claimable.
 */
#include "features/grade_reward.h"

#include <string>

#include "engine/prefs.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/panex_atlas.h"
#include "platform/event_controller.h"
#include "progression/game_manager.h"
#include "progression/grade_design_data.h"

namespace halvik {

namespace {

// A grade's reward lists; an absent list reads as no rewards.
const std::vector<GameRewardType>& RewardTypes(const DesignGradeData& row) {
  // Static, so that the returned reference stays valid after the call when the row has no list.
  static const std::vector<GameRewardType> none;
  return row.rewardType ? *row.rewardType : none;
}

// The two lists may differ in length: with three types and two counts, i = 2 pays 0 instead of
// reading past the end.
int RewardCount(const DesignGradeData& row, std::size_t i) {
  return row.rewardCount && i < row.rewardCount->size() ? (*row.rewardCount)[i] : 0;
}

}  // namespace

// Grades count from 1 and states from 0, so grade 3 reads data[2]. The test on rewardIndex covers
// its default 0, for which the subtraction wraps to a huge position. A grade outside the snapshot
// reads as not reached.
int GradeReward::StateAtCreation() const {
  std::size_t position = static_cast<std::size_t>(rewardIndex - 1);
  return rewardIndex >= 1 && position < data.size() ? data[position].hasGetReward : 0;
}

void GradeReward::Init(int grade, int index) {
  rewardIndex = grade;
  data = PlayerGamingGradeData::Ins().GetAllGamingGradeData();
  const DesignGradeData& row = GradeDesignData::gradeDesignData().at(grade);
  const auto& types = RewardTypes(row);
  if (index < 0 || static_cast<std::size_t>(index) >= types.size()) return;
  const GameRewardType type = types[static_cast<std::size_t>(index)];

  const char* sprite = "game_coin3";
  engine::Color background = bgColors.size() > 0 ? bgColors[0] : engine::Color::white;
  if (type == GameRewardType::奖券) sprite = "home_flag2";
  if (type == GameRewardType::钻石) {
    sprite = "game_diamond3";
    if (bgColors.size() > 1) background = bgColors[1];
  }
  vvrewardCountText_Text()->SetText(std::to_string(RewardCount(row, static_cast<std::size_t>(index))));

  const int state = StateAtCreation();
  vvredPotObj()->SetActive(state == 2);
  vvrewardGetMark()->SetActive(state == 1);
  claimable_ = state == 2;
  // The state is applied after the currency, so it wins: an unreached gem cell ends with
  // "game_diamond3_gray" on bgColors[2], whatever the type chose before.
  std::string spriteName = sprite;
  if (state == 0) {
    spriteName += "_gray";
    if (bgColors.size() > 2) background = bgColors[2];
  }
  vvrewardImage_Image()->SetSprite(PanexAtlas::GetSprite(spriteName));
  vvbgColorImage_Image()->SetColor(background);
  vvrewardGetButton_CustomButton()->onClick.Add(this, &GradeReward::OnClickGet);
  // The flag keeps a repeated Init from subscribing to the event again.
  if (!listening_) listening_ = EventController::getGradeRewardEvent.Add(this, &GradeReward::OnGradeRewardGot, true);
}

// The event is static and outlives the cell, so the handler has to leave with it.
void GradeReward::OnDestroy() { EventController::getGradeRewardEvent.Remove(this, &GradeReward::OnGradeRewardGot); }

void GradeReward::ShowClaimed() {
  claimable_ = false;
  vvrewardGetMark()->SetActive(true);
  vvredPotObj()->SetActive(false);
}

void GradeReward::OnGradeRewardGot(int index) {
  if (index == rewardIndex) ShowClaimed();
}

void GradeReward::OnClickGet() {
  if (!claimable_ || StateAtCreation() != 2) return;
  PlayerGamingGradeData& grades = PlayerGamingGradeData::Ins();
  // Another scene may have claimed the grade since this one was built: its stored state decides.
  if (grades.GetRewardState(rewardIndex - 1) != 2) {
    ShowClaimed();
    return;
  }
  // Cleared before the event and the grants, so a press arriving during them returns at the first
  // test.
  claimable_ = false;
  const int grade = rewardIndex;
  // The claimed mark is written unsaved; the grant below saves it with the first reward, so a kill
  // cannot leave the mark without the pay or the pay without the mark.
  grades.MarkGradeReward(grade);
  EventController::getGradeRewardEvent.Invoke(grade);

  const DesignGradeData& row = GradeDesignData::gradeDesignData().at(grade);
  const auto& types = RewardTypes(row);
  // Pays the grade's whole list, not just the reward this cell shows, which is why its sibling
  // cells must stop reacting.
  for (std::size_t i = 0; i < types.size(); ++i) {
    const int count = RewardCount(row, i);
    switch (types[i]) {
      case GameRewardType::奖券:
        GameManager::FlyFlagFrom(node());
        GameManager::AddFlag(count, "");
        break;
      case GameRewardType::钻石:
        GameManager::FlyGemFrom(node());
        GameManager::AddGem(count, "");
        break;
      case GameRewardType::金币:
        GameManager::FlyCoinFrom(node());
        GameManager::AddCoin(count, "");
        break;
      default:
        break;
    }
  }
  // A grade without rewards still keeps its mark.
  engine::Prefs::Save();
}

namespace {

const engine::FieldList& GradeRewardFields() {
  static const engine::FieldList list{engine::fields::Member("bgColors", &GradeReward::bgColors)};
  return list;
}

}  // namespace

HALVIK_COMPONENT(GradeReward, GradeRewardFields());

}  // namespace halvik
