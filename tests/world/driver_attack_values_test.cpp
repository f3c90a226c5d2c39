// The rider's attack values: the ATK of one hit with its critical roll and revenge bonus, the flags the
// HUD reads once, the absorb value, the coin rob factor, and the unlock level they all wait for.
#include <gtest/gtest.h>

#include <string>

#include "engine/random.h"
#include "driver_test_fixture.h"

namespace halvik {

namespace {

// The tests arm the rider with a weapon and one attribute row, set the level around the unlock
// level, then call the damage, absorb and coin methods and check the results. Arm fills in every
// feature's numbers at once, so that only the weapon's feature and level decide which of them
// count. The driver reads the row when a value is asked for, so tests can change the returned row
// after the weapon is set.
class DriverValuesTest : public DriverFixture {
 protected:
  // The unlock level of the shipped constants.
  static int UnlockLevel() { return GameManager::config->constant->Equipment_unLock_FeaturesLevel; }

  WeaponAttributeTemplate& Arm(WeaponFeatures features, int level) {
    WeaponTemplate& weapon = MakeWeapon(WeaponType::stick, "", {});
    weapon.features = features;
    WeaponAttributeTemplate& row = MakeAttribute(40);
    row.features_criticalPercen = 1;
    row.features_criticalValue = 1.5f;
    row.features_revenge = 0.25f;
    row.features_absorbHP = 0.25f;
    row.features_robValue = 0.4f;
    // A single row is enough for any level, since the level is clamped to the rows there are.
    weapon.attributeList = {&row};
    driver->SetWeapon(weapon, level);
    return row;
  }
};

TEST_F(DriverValuesTest, ATKRollsACriticalOrSpendsTheRevengeStoreNeverBoth) {
  // The locked cases use one level below the unlock level, which must still be at least 1.
  ASSERT_GE(UnlockLevel(), 2) << "the cases below need a locked level";
  struct Case {
    const char* name;
    WeaponFeatures features;
    // Added to the unlock level: 0 is the first level with features, -1 the last without.
    int levelFromUnlock;
    float criticalPercen;
    int stored;
    int atk;
    bool critical;
    bool revenge;
    int storeAfter;
  };
  // The base attack is 40. A revenge hit adds a quarter of the store, so 100 gives 25 and a total
  // of 65, while 5 gives 1.25, which is raised to 10 for a total of 50. An empty store adds
  // nothing and sets no flag, and a locked or different feature leaves the store as it was.
  const Case cases[] = {
      {"critical hit", WeaponFeatures::critical, 0, 1, 0, 60, true, false, 0},  // 1.5 x 40
      {"failed critical roll", WeaponFeatures::critical, 0, 0, 0, 40, false, false, 0},
      {"critical locked", WeaponFeatures::critical, -1, 1, 0, 40, false, false, 0},
      {"critical weapon keeps the store", WeaponFeatures::critical, 2, 1, 100, 60, true, false, 100},
      {"revenge share", WeaponFeatures::revenge, 0, 1, 100, 65, false, true, 0},
      {"revenge at least 10", WeaponFeatures::revenge, 1, 1, 5, 50, false, true, 0},
      {"revenge, empty store", WeaponFeatures::revenge, 0, 1, 0, 40, false, false, 0},
      {"revenge locked", WeaponFeatures::revenge, -1, 1, 100, 40, false, false, 100},
      {"no feature", WeaponFeatures::None, 5, 1, 100, 40, false, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeaponAttributeTemplate& row = Arm(c.features, UnlockLevel() + c.levelFromUnlock);
    row.features_criticalPercen = c.criticalPercen;
    driver->accumulateDamage = c.stored;
    EXPECT_EQ(driver->ATK(), c.atk);
    EXPECT_EQ(driver->lastATK, c.atk);
    EXPECT_EQ(driver->accumulateDamage, c.storeAfter);
    EXPECT_EQ(driver->LastAttckIsCritical(), c.critical);
    EXPECT_EQ(driver->LastAttckIsRevenge(), c.revenge);
    // Reading a flag clears it, so a second read before the next ATK call returns false.
    EXPECT_FALSE(driver->LastAttckIsCritical()) << "read once";
    EXPECT_FALSE(driver->LastAttckIsRevenge()) << "read once";
  }
}

TEST_F(DriverValuesTest, TheCriticalRollDrawsFromTheSharedStream) {
  WeaponAttributeTemplate& row = Arm(WeaponFeatures::critical, UnlockLevel());
  row.features_criticalPercen = 0.5f;
  int criticals = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(seed);
    // This draw predicts the one ATK will make after the same seed is set again. It matches only
    // while ATK takes its roll as the first value of the shared stream and counts values below the
    // chance as critical, so an extra draw before the roll would break the test.
    bool expected = engine::Random::value() < 0.5f;
    engine::Random::Seed(seed);
    EXPECT_EQ(driver->ATK(), expected ? 60 : 40) << "seed " << seed;
    EXPECT_EQ(driver->LastAttckIsCritical(), expected);
    criticals += expected ? 1 : 0;
  }
  // Both outcomes must occur, or the loop would also pass with a roll that always goes one way.
  EXPECT_GT(criticals, 0);
  EXPECT_LT(criticals, 40);
}

TEST_F(DriverValuesTest, AWeaponSetWithoutALevelHasItsFeaturesLocked) {
  WeaponAttributeTemplate& row = Arm(WeaponFeatures::critical, UnlockLevel());
  // The level is set by hand because this form of SetWeapon leaves it alone. At -1 the features
  // stay locked, so a sure critical still gives 40 instead of 60.
  driver->tempWeaponLevel = -1;
  driver->SetWeapon(*weapons.back(), row);
  EXPECT_EQ(driver->tempWeaponLevel, -1) << "the attribute form keeps the level";
  EXPECT_EQ(driver->ATK(), 40);
  EXPECT_FALSE(driver->LastAttckIsCritical());
}

TEST_F(DriverValuesTest, AbsorbAndRevengeStoreGiveAtLeastTen) {
  Arm(WeaponFeatures::absorbHP, UnlockLevel());
  struct Case {
    float factor;
    int damage;
    int absorbed;
  };
  // The share is rounded up and then raised to at least 10: a quarter of 101 is 25.25 and gives
  // 26, a quarter of 20 is 5 and gives 10, and a factor of 0 gives 10 as well.
  for (const Case& c : {Case{0.25f, 100, 25}, Case{0.25f, 101, 26}, Case{0.25f, 20, 10}, Case{0, 500, 10}}) {
    attributes.back()->features_absorbHP = c.factor;
    int value = -1;
    driver->GetAbsorbHP(c.damage, value);
    EXPECT_EQ(value, c.absorbed) << c.factor << " of " << c.damage;
  }

  driver->accumulateDamage = 0;
  driver->AccumulateDamage(7);
  driver->AccumulateDamage(3);
  EXPECT_EQ(driver->accumulateDamage, 10);
  attributes.back()->features_revenge = 0.01f;
  int bonus = 5;
  // The bonus is added to the value passed in, 5 + 10, and the store is emptied. The armed weapon
  // has the absorb feature, so this method does not check for revenge itself; ATK has to do that
  // before it spends the store.
  driver->UseAccumulateDamage(bonus);
  EXPECT_EQ(bonus, 15) << "1 percent of 10 still adds 10";
  EXPECT_EQ(driver->accumulateDamage, 0);
  EXPECT_TRUE(driver->LastAttckIsRevenge());
}

TEST_F(DriverValuesTest, RobCoinMulNeedsARobWeaponAtTheUnlockLevel) {
  Arm(WeaponFeatures::rob, UnlockLevel());
  EXPECT_FLOAT_EQ(driver->RobCoinMul(), 0.4f);
  Arm(WeaponFeatures::rob, UnlockLevel() - 1);
  EXPECT_FLOAT_EQ(driver->RobCoinMul(), 0.0f);
  // The level is high enough here, so the wrong feature alone brings the factor to 0.
  Arm(WeaponFeatures::critical, UnlockLevel() + 3);
  EXPECT_FLOAT_EQ(driver->RobCoinMul(), 0.0f);
}

TEST_F(DriverValuesTest, TheLevelPicksItsAttributeRowClamped) {
  WeaponTemplate& weapon = MakeWeapon(WeaponType::gun, "", {});
  WeaponAttributeTemplate& first = MakeAttribute(10);
  WeaponAttributeTemplate& second = MakeAttribute(20);
  weapon.attributeList = {&first, &second};
  // Levels count from 1, so level 2 is the second row. Level 0 falls back to the first row and 9
  // to the last, but tempWeaponLevel keeps the level as given, not the clamped one.
  for (auto [level, row] : {std::pair{0, &first}, std::pair{1, &first}, std::pair{2, &second}, std::pair{9, &second}}) {
    driver->SetWeapon(weapon, level);
    EXPECT_EQ(driver->weaponAttribute(), row) << "level " << level;
    EXPECT_EQ(driver->tempWeaponLevel, level);
  }
}

}  // namespace

}  // namespace halvik
