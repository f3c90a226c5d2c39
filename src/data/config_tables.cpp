// Every table's row lookup, compiled once where all tables are complete.
#include "data/config_tables.h"

namespace halvik {

// T appears only in the return type, so a call cannot deduce it and has to name the table, as in
// LookUpRow<BossTemplate>(key). With the body here and not in a header, code elsewhere links only
// against the instantiations listed below.
template <class T>
const T* config_table::LookUpRow(std::string_view key) {
  // The body needs T as a complete type, because it calls the table's static Tem. Whatever Tem
  // returns for the key is passed on unchanged, so a caller handles a failed lookup just as it
  // would after calling Tem directly.
  return T::Tem(key);
}

// Each line below emits the function for one table; the compiler takes T from the return type. A
// table left out still compiles where it is looked up and then fails at link time, so a new table
// needs its own line here.
template const ActivityChallengeRewardTemplate* config_table::LookUpRow(std::string_view key);
template const ActivityChallengeTemplate* config_table::LookUpRow(std::string_view key);
template const ActivityExchangeTemplate* config_table::LookUpRow(std::string_view key);
template const AITemplate* config_table::LookUpRow(std::string_view key);
template const BossAttributeTemplate* config_table::LookUpRow(std::string_view key);
template const BossTemplate* config_table::LookUpRow(std::string_view key);
template const CombKillTemplate* config_table::LookUpRow(std::string_view key);
template const ConstantTemplate* config_table::LookUpRow(std::string_view key);
template const HatTemplate* config_table::LookUpRow(std::string_view key);
template const LevelTemplate* config_table::LookUpRow(std::string_view key);
template const MainTemplate* config_table::LookUpRow(std::string_view key);
template const MessageTemplate* config_table::LookUpRow(std::string_view key);
template const MotorcycleAttributeTemplate* config_table::LookUpRow(std::string_view key);
template const MotorcycleTemplate* config_table::LookUpRow(std::string_view key);
template const NewyearLotteryRewardTemplate* config_table::LookUpRow(std::string_view key);
template const NewyearLotteryTemplate* config_table::LookUpRow(std::string_view key);
template const QualityTemplate* config_table::LookUpRow(std::string_view key);
template const SigninTemplate* config_table::LookUpRow(std::string_view key);
template const SoundTemplate* config_table::LookUpRow(std::string_view key);
template const StringTemplate* config_table::LookUpRow(std::string_view key);
// MotorcycleTemplate refers to this table only through pointers.
template const SuitTemplate* config_table::LookUpRow(std::string_view key);
template const TaskTemplate* config_table::LookUpRow(std::string_view key);
template const ThemeListTemplate* config_table::LookUpRow(std::string_view key);
template const ThemeTemplate* config_table::LookUpRow(std::string_view key);
template const UrgentTaskTemplate* config_table::LookUpRow(std::string_view key);
template const WeaponAttributeTemplate* config_table::LookUpRow(std::string_view key);
template const WeaponMotionTemplate* config_table::LookUpRow(std::string_view key);
template const WeaponTemplate* config_table::LookUpRow(std::string_view key);

}  // namespace halvik
