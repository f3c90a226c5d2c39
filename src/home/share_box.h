#pragma once
// The share-for-reward widget inside result popups and the feature tip: a button with a coin or gem icon
// and "+amount". A press is the claim (nothing is really shared); each place can be claimed once per
// local calendar day, remembered as today's date text in the store under the place's name. Hidden on
// channels without sharing. The layout sets rewardText, rewardIcon, rewardSpr and shareBtn.

#include <array>
#include <memory>
#include <string>

#include "data/enum_names.h"
#include "engine/component.h"
#include "engine/image/sprite.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"

namespace halvik {

enum class SharePlace : int {
  None = 0,
  NormalOver = 1,
  DefeatBoss = 2,
  StarWarPrize = 3,
  StarWarBigPrize = 4,
  ChallengePrize = 5,
  ChallengeAllClearPrize = 6,
  WeaponUnlockNewFeature = 7,
  MotorUnlockNewFeature = 8,
  DailyShare = 9,
};

template <>
struct EnumMembers<SharePlace> {
  static constexpr std::array<EnumMember, 10> list{{
      {"None", 0}, {"NormalOver", 1}, {"DefeatBoss", 2}, {"StarWarPrize", 3}, {"StarWarBigPrize", 4},
      {"ChallengePrize", 5}, {"ChallengeAllClearPrize", 6}, {"WeaponUnlockNewFeature", 7},
      {"MotorUnlockNewFeature", 8}, {"DailyShare", 9},
  }};
};

class ShareBox : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> rewardText;
  engine::Ref<engine::ui::Image> rewardIcon;
  // 0 the coin icon, 1 the gem icon.
  std::array<std::shared_ptr<engine::Sprite>, 2> rewardSpr;
  engine::Ref<CustomButton> shareBtn;
  int rewardCount = 0;
  SharePlace sharePlace = SharePlace::None;
  int updateToPlatformCount = 0;

  // The store key of a place's daily mark: the place's name.
  static std::string MarkKey(SharePlace place);
  // Whether the place was claimed on today's local date.
  static bool ClaimedToday(SharePlace place);

  void Init(bool isCoin, int rewardCount, SharePlace place, int updateToPlatformCount);
  void ClickShareCoin();
  void ClickShareGem();
  void ClickShare() {}

 private:
  void Claim(bool isCoin);
};

}  // namespace halvik
