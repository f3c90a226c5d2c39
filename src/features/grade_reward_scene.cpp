/*
 * Fills the reward scene from the grade table. OnCreate prepares the currency bar, the fixed texts
 * and the ads; OnStart then cuts the table into tiers with TierBounds and makes a GradeRewardRoot
 * for each, which builds its own rows and cells. RefitContent runs last, because it needs the
 * finished rows. `gradeData` points to the shared table and is not owned.
 */
#include "features/grade_reward_scene.h"

#include <stdexcept>
#include <string>

#include "engine/assets.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "features/grade_reward_root.h"
#include "framework/token_box.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/player_gaming_grade_data.h"

namespace halvik {

namespace {

// Active text nodes named by a string key ("@...") get their text; inactive ones keep theirs.
void LocaliseActiveTexts(engine::Node& node) {
  // An inactive node ends the walk for its whole subtree, so an active text below it is not
  // reached either.
  if (!node.activeInHierarchy()) return;
  if (!node.name().empty() && node.name().front() == '@')
    if (auto* text = node.Get<engine::ui::Text>()) text->SetText(GameManager::GetText(node.name()));
  for (int i = 0; i < node.ChildCount(); ++i) LocaliseActiveTexts(*node.Child(i));
}

}  // namespace

void GradeRewardScene::OnCreate() {
  if (auto holder = vvtokenBoxParent()) TokenBox::Create(*holder);
  // Runs before OnStart adds the tiers, so their texts are not covered and each tier sets its own.
  LocaliseActiveTexts(node());
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    for (int type : {2, 3, 5, 6}) SDKControllerBase::ShowNativeAd(type);
    SDKController::ShowFullPageAd(1);
  } else {
    SDKControllerBase::ShowNativeAd(0);
  }
}

// Types A, A, B, B, B for grades 1 to 5 give {0, 2, 5}: one tier of grades 1 and 2, one of 3 to 5.
// An empty table gives {0}, which makes no tier.
std::vector<int> GradeRewardScene::TierBounds(const DesignGradeTable& table) {
  std::vector<int> bounds{0};
  const int last = table.empty() ? 0 : table.rbegin()->first;
  // Grades must run from 1 without gaps, since at() throws on a missing one.
  for (int grade = 1; grade < last; ++grade)
    if (table.at(grade).gradeType != table.at(grade + 1).gradeType) bounds.push_back(grade);
  if (last > 0) bounds.push_back(last);
  return bounds;
}

void GradeRewardScene::OnStart() {
  gradeData = &GradeDesignData::gradeDesignData();
  // Comes before the tiers are made, because their rows and cells read the grade states while
  // being built.
  PlayerGamingGradeData::Ins().LoadData();
  auto tier = engine::Assets::Load<engine::ObjectTemplate>(GradeRewardRoot::kLayout);
  if (!tier) throw std::runtime_error(std::string("the layout ") + GradeRewardRoot::kLayout + " did not load");
  const std::vector<int> bounds = TierBounds(*gradeData);
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    engine::Node& copy = engine::Templates::Instantiate(*tier, vvparent().get());
    copy.SetActive(true);
    if (auto* root = copy.Get<GradeRewardRoot>()) root->Init(bounds[i], bounds[i + 1]);
  }
  StartRoutine(RefitContent());
}

// Switching the fitter off and on again after the frame makes the content measure every new row.
engine::Routine GradeRewardScene::RefitContent() {
  auto* fitter = vvparent()->Get<engine::ui::ContentSizeFitter>();
  if (!fitter) co_return;
  // The scene can be left during the wait, so the fitter is held by a Ref and tested afterwards.
  engine::Ref<engine::ui::ContentSizeFitter> held(fitter);
  fitter->SetEnabled(false);
  co_await engine::WaitEndOfFrame();
  if (held) held->SetEnabled(true);
}

HALVIK_COMPONENT(GradeRewardScene, engine::fields::None());

}  // namespace halvik
