#pragma once
// The advertising placements and the tracking of their impressions, apart from GameManager so that a
// button can name its placement without the whole game service (GameManager carries them as aliases).

namespace halvik {

enum class eAdsTag {
  none = 0,
  banner_game = 1,
  native_end = 2,
  inter_end = 3,
  inter_challenge_end = 4,
  inter_newyear_end = 5,
  reward_game_continue = 6,
  reward_game_result_getfree = 7,
  reward_shop_motor = 8,
  reward_shop_weapon = 9,
  reward_trial_motor = 10,
  reward_trial_weapon = 11,
  reward_gem_getfree = 12,
  reward_signin_getfree = 13,
  reward_complete_task = 14,
  reward_refresh_task = 15,
  reward_game_bonus_result_getfree = 16,
  reward_shop_weapon_upgrade = 17,
  reward_home_weapon_upgrade = 18,
  reward_shop_motor_upgrade = 19,
  reward_home_motor_upgrade = 20,
  reward_change_motor = 21,
  reward_change_weapon = 22,
  reward_shield = 23,
  reward_challenge_continue = 24,
  reward_game_result_lottery_addtimes = 25,
  reward_game_result_lottery_playagain = 26,
  reward_newyear_challenge = 27,
  reward_newyear_continue = 28,
  reward_shop_motor_unlock = 29,
  reward_shop_weapon_unlock = 30,
  reward_challenge_play = 31,
  reward_flag_getfree = 32,
  reward_time_limited_gift = 33,
  reward_level_accelerate = 34,
  reward_trial_motor_weapon = 35,
  reward_daily_gift = 36,
  reward_new_gift = 37,
};
inline constexpr int kAdsTagCount = 38;

enum class eTrack_ad_position_type {
  lottery = 1, revive = 2, multipleRewards = 3, getPower = 4, unlockItem = 5, unlockLevel = 6,
  accelerate = 7, upgrade = 8, skip = 9, save = 10, task = 11, share = 12,
};
enum class eTrackAdBehavior { gt_ad_button_show = 0, gt_ad_button_click = 1, gt_ad_click = 2, gt_ad_show = 3, gt_ad_show_end = 4 };

}  // namespace halvik
