#pragma once
// The configuration tables, declared ahead so that reference columns can name any of them.

namespace halvik {

class ActivityChallengeRewardTemplate;
class ActivityChallengeTemplate;
class ActivityExchangeTemplate;
class AITemplate;
class BossAttributeTemplate;
class BossTemplate;
class CombKillTemplate;
class ConstantTemplate;
class HatTemplate;
class LevelTemplate;
class MainTemplate;
class MessageTemplate;
class MotorcycleAttributeTemplate;
class MotorcycleTemplate;
class NewyearLotteryRewardTemplate;
class NewyearLotteryTemplate;
class QualityTemplate;
class SigninTemplate;
class SoundTemplate;
class StringTemplate;
class SuitTemplate;
class TaskTemplate;
class ThemeListTemplate;
class ThemeTemplate;
class UrgentTaskTemplate;
class WeaponAttributeTemplate;
class WeaponMotionTemplate;
class WeaponTemplate;

}  // namespace halvik
