/*
 * Pairs each enumeration with a compile-time list of its member names and numbers, for code that
 * has to match cell text to typed values. The enumeration and its EnumMembers list are written
 * separately and nothing here compares them, so a change to one must be made in the other. Real
 * members count up from 0 without gaps, which makes Quantity both their number and the first value
 * past them; IsRealMember relies on that.
 */
#pragma once
// The enumerations that table cells name. Every one has None = -1, the value of a cell that does not
// parse, and Quantity, the member count. A cell may also hold a number that no member has.

#include "data/enum_names.h"

namespace halvik {

// Members are numbered in name order, so a new one in the middle shifts those after it, and a cell
// that holds a number would then mean another member. 0 is a real member (bonus), so a zeroed
// field does not stand for an unparsed cell.
enum class LevelType : int { None = -1, bonus = 0, boss = 1, normal = 2, Quantity = 3 };
// `empty` (0) is a real member, distinct from None (-1).
enum class RecommendType : int { None = -1, empty = 0, motor = 1, weapon = 2, Quantity = 3 };
// Numbers do not carry over to TaskType: accelerate and beat agree, but treasure is 5 here and 6
// there, so convert by name and not by cast.
enum class UrgentTaskType : int {
  None = -1, accelerate = 0, beat = 1, gem = 2, hitObstacle = 3, jump = 4, treasure = 5, Quantity = 6
};
enum class BossType : int {
  None = -1, beast = 0, car = 1, copter = 2, dragon = 3, drone = 4, fighter = 5, tank = 6, Quantity = 7
};
// The member names are what cells and spreadsheets spell: 奖券 the flag currency, 金币 coins, 钻石 gems.
enum class GameRewardType : int { None = -1, 奖券 = 0, 金币 = 1, 钻石 = 2, Quantity = 3 };

enum class VehicleType : int { None = -1, horse = 0, kart = 1, motor = 2, plane = 3, slide = 4, Quantity = 5 };
// `none` (3) is a real capacity, "no ability"; `None` (-1) is an unparsed cell.
enum class MotorCapacity : int { None = -1, acc = 0, fever = 1, lucky = 2, none = 3, rebound = 4, Quantity = 5 };
enum class WeaponType : int { None = -1, gun = 0, stick = 1, Quantity = 2 };
enum class WeaponFeatures : int { None = -1, absorbHP = 0, critical = 1, revenge = 2, rob = 3, Quantity = 4 };

// coin and gem are 0 and 1, while coins and gems in GameRewardType are 1 and 2; a cast to that
// type would turn coins into the flag currency.
enum class NewyearRewardType : int { None = -1, coin = 0, gem = 1, Quantity = 2 };
enum class TaskType : int {
  None = -1, accelerate = 0, beat = 1, coin = 2, fullBloodPass = 3, meters = 4, pass = 5, treasure = 6, win = 7,
  Quantity = 8
};

// A specialisation has to be declared before the first use of EnumMembers for its type, so it
// stays beside the enumeration. The array size counts None and Quantity as well: three real
// members make 5.
template <>
struct EnumMembers<LevelType> {
  static constexpr std::array<EnumMember, 5> list{
      {{"None", -1}, {"bonus", 0}, {"boss", 1}, {"normal", 2}, {"Quantity", 3}}};
};
template <>
struct EnumMembers<RecommendType> {
  static constexpr std::array<EnumMember, 5> list{
      {{"None", -1}, {"empty", 0}, {"motor", 1}, {"weapon", 2}, {"Quantity", 3}}};
};
template <>
struct EnumMembers<UrgentTaskType> {
  static constexpr std::array<EnumMember, 8> list{{{"None", -1},
                                                   {"accelerate", 0},
                                                   {"beat", 1},
                                                   {"gem", 2},
                                                   {"hitObstacle", 3},
                                                   {"jump", 4},
                                                   {"treasure", 5},
                                                   {"Quantity", 6}}};
};
template <>
struct EnumMembers<BossType> {
  static constexpr std::array<EnumMember, 9> list{{{"None", -1},
                                                   {"beast", 0},
                                                   {"car", 1},
                                                   {"copter", 2},
                                                   {"dragon", 3},
                                                   {"drone", 4},
                                                   {"fighter", 5},
                                                   {"tank", 6},
                                                   {"Quantity", 7}}};
};
template <>
struct EnumMembers<GameRewardType> {
  static constexpr std::array<EnumMember, 5> list{
      {{"None", -1}, {"奖券", 0}, {"金币", 1}, {"钻石", 2}, {"Quantity", 3}}};
};
template <>
struct EnumMembers<VehicleType> {
  static constexpr std::array<EnumMember, 7> list{{{"None", -1},
                                                   {"horse", 0},
                                                   {"kart", 1},
                                                   {"motor", 2},
                                                   {"plane", 3},
                                                   {"slide", 4},
                                                   {"Quantity", 5}}};
};
template <>
struct EnumMembers<MotorCapacity> {
  // "None" and "none" differ only in case, so names must be compared exactly; ignoring case would
  // mix up -1 and 3.
  static constexpr std::array<EnumMember, 7> list{{{"None", -1},
                                                   {"acc", 0},
                                                   {"fever", 1},
                                                   {"lucky", 2},
                                                   {"none", 3},
                                                   {"rebound", 4},
                                                   {"Quantity", 5}}};
};
template <>
struct EnumMembers<WeaponType> {
  static constexpr std::array<EnumMember, 4> list{{{"None", -1}, {"gun", 0}, {"stick", 1}, {"Quantity", 2}}};
};
template <>
struct EnumMembers<WeaponFeatures> {
  static constexpr std::array<EnumMember, 6> list{
      {{"None", -1}, {"absorbHP", 0}, {"critical", 1}, {"revenge", 2}, {"rob", 3}, {"Quantity", 4}}};
};
template <>
struct EnumMembers<NewyearRewardType> {
  static constexpr std::array<EnumMember, 4> list{{{"None", -1}, {"coin", 0}, {"gem", 1}, {"Quantity", 2}}};
};
template <>
struct EnumMembers<TaskType> {
  // Eight real members plus None and Quantity make 10. A new member needs an entry here, a larger
  // array size and a higher Quantity both here and in the enumeration.
  static constexpr std::array<EnumMember, 10> list{{{"None", -1},
                                                    {"accelerate", 0},
                                                    {"beat", 1},
                                                    {"coin", 2},
                                                    {"fullBloodPass", 3},
                                                    {"meters", 4},
                                                    {"pass", 5},
                                                    {"treasure", 6},
                                                    {"win", 7},
                                                    {"Quantity", 8}}};
};

// A value that a content row may hold: a member other than None and Quantity.
template <class E>
bool IsRealMember(E value) {
  int v = static_cast<int>(value);
  // The lists name None and Quantity too, so being listed is not enough; the range shuts those two
  // out. For MotorCapacity, 3 (`none`) passes, while -1 and 5 fail.
  return v >= 0 && v < static_cast<int>(E::Quantity) && IsEnumMember(value);
}

}  // namespace halvik
