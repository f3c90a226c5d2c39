/*
 * Dresses the strip once at creation from the challenge manager's level index, kept in current_ so
 * that MarkDeath later marks the level that was highlighted. Both go through levelNode, which
 * turns an index outside the strip into null, and the callers then skip that node. The pulse tween
 * carries its level node as target, and MarkDeath uses that to stop it.
 */
#include "features/one_life_levels_info.h"

#include <string>

#include "data/config_tables.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/tween/tween.h"
#include "framework/panex_atlas.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"
#include "progression/shop_manager.h"

namespace halvik {

HALVIK_COMPONENT(OneLifeLevelsInfo, engine::fields::None());

namespace {

const engine::Color kClearedDot{0, 1, 0, 1};
const engine::Color kCurrentDot{255 / 255.0f, 235 / 255.0f, 4 / 255.0f, 1};
const engine::Color kPrizePulse{0.75f, 0.75f, 0.75f, 1};
constexpr float kCurrentScale = 1.5f;

// The ninth step's motorcycle, as a shop item; null when the row or the item is missing.
ShopDataMotorcycle* PrizeMotor() {
  // Index 8 needs at least nine rewards, and that row may still name no motorcycle, so each link
  // is checked before it is followed.
  const ActivityChallengeTemplate* row = ChallengeManager::instance().currentChallengeTemplate();
  if (!row || row->rewardsList.size() <= 8 || !row->rewardsList[8]->motor) return nullptr;
  auto& motors = ShopManager::Instance().motorcycleDic;
  auto found = motors.find(row->rewardsList[8]->motor->key);
  return found != motors.end() ? found->second : nullptr;
}

engine::ui::Image* Dot(engine::Node& levelNode) {
  engine::Node* first = levelNode.Child(0);
  return first ? first->Get<engine::ui::Image>() : nullptr;
}

}  // namespace

// Checked against both the fixed nine and the children really present. With current_ at 9 or more
// this gives null: no node is highlighted and MarkDeath does nothing.
engine::Node* OneLifeLevelsInfo::levelNode(int index) const {
  return index >= 0 && index < kLevelCount && index < node().ChildCount() ? node().Child(index) : nullptr;
}

void OneLifeLevelsInfo::OnCreate() {
  current_ = ChallengeManager::instance().levelIndex();
  vvdeathMark_Text()->SetText("");

  engine::ui::Image& prize = *vvchallengeRewardIcon_Image();
  ShopDataMotorcycle* motor = PrizeMotor();
  // A prize that cannot be found is drawn like one already owned, as a gem.
  if (!motor || motor->getted) {
    prize.SetSprite(PanexAtlas::GetSprite("game_diamond"));
    prize.SetNativeSize();
    prize.node().SetLocalScale({0.3f, 0.3f, 1});
  } else {
    prize.SetSprite(PanexAtlas::GetSprite(motor->templateRow().icon));
    prize.SetNativeSize();
    prize.node().SetLocalScale({0.1f, 0.1f, 1});
    if (auto* place = prize.node().Get<engine::ui::Rect>()) place->SetAnchoredPosition({3, 0});
  }

  // The nodes close to the current one draw apart from it, the far ones hardly move.
  for (int j = 0; j < kLevelCount; ++j) {
    engine::Node* level = levelNode(j);
    if (!level || j == current_) continue;
    engine::Vector3 at = level->localPosition();
    // Integer division makes the shift fall off quickly. With current_ at 4, nodes 3 and 5 move by
    // 8 to either side, 2 and 6 by 4, 1 and 7 by 2, 0 and 8 by 2. The shift is added to the
    // present position, so a second run would spread the nodes further.
    at.x += j < current_ ? -static_cast<float>(Spread(current_ - j)) : static_cast<float>(Spread(j - current_));
    level->SetLocalPosition(at);
  }
  for (int j = 0; j < current_ && j < kLevelCount; ++j)
    if (engine::Node* level = levelNode(j))
      if (engine::ui::Image* dot = Dot(*level)) dot->SetColor(kClearedDot);
  if (engine::Node* level = levelNode(current_)) {
    if (engine::ui::Image* dot = Dot(*level)) dot->SetColor(kCurrentDot);
    level->SetLocalScale({kCurrentScale, kCurrentScale, kCurrentScale});
    engine::Tween::PunchScale(*level, {0.15f, 0.15f, 0.15f}, 1, 10, 1)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(*level);
  }
  if (current_ == kLevelCount - 1)
    engine::Tween::ToColor(prize, kPrizePulse, 0.3f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true)
        .SetTarget(prize);
}

void OneLifeLevelsInfo::MarkDeath() {
  engine::Node* level = levelNode(current_);
  if (!level) return;
  // The pulse loops without end, so it is stopped before the scale is put back; otherwise it would
  // go on changing the scale.
  engine::Tween::Kill(*level);
  level->SetLocalScale({kCurrentScale, kCurrentScale, kCurrentScale});
  engine::ui::Text& mark = *vvdeathMark_Text();
  mark.SetText("X");
  // Under the enlarged node a local scale of one still draws the mark 1.5 times its own size.
  mark.node().SetParent(level, false);
  mark.node().SetLocalScale(engine::Vector3::one);
  mark.node().SetLocalPosition(engine::Vector3::zero);
}

}  // namespace halvik
