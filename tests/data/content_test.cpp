// The shipped tables and grade data: every table parses in every language, every reference, enumeration
// value and text key resolves, and the content covers what the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "data/config_manager.h"
#include "data/config_tables.h"
#include "engine/app.h"
#include "engine/log.h"
#include "progression/grade_design_data.h"
#include "tools/grade_convert.h"
#include "tools/table_gen.h"

namespace halvik {

namespace {

// Lower case, because these names are returned by the language hook, which works with lower-cased
// names.
const std::vector<std::string> kLanguages = {"english", "arabic", "chinese", "chinesetraditional", "farsi", "french",
                                             "german", "japanese", "korean", "portuguese", "russian"};

// Text keys the code names.
const std::vector<std::string> kCodeTextKeys = {
    "@1004",   "@1005",   "@1006",   "@1007",   "@1008",   "@1009",   "@1010",   "@1011",   "@1012",   "@1013",
    "@1014",   "@1015",   "@1016",   "@1017",   "@1018",   "@1019",   "@1020",   "@1021",   "@2013",   "@2014",
    "@2015",   "@2018",   "@2019",   "@2020",   "@2021",   "@2022",   "@2024",   "@3005",   "@3006",   "@3007",
    "@3010",   "@3015",   "@3016",   "@3017",   "@3018",   "@3019",   "@3020",   "@3021",   "@5002",   "@5005",
    "@6002",   "@6006",   "@7001",   "@7027",   "@7033",   "@7034",   "@8001",   "@10001",  "@12004",  "@12005",
    "@13008",  "@15002",  "@18004",  "@18005",  "@19001",  "@19002",  "@20002",  "@20003",  "@20007",  "@22001",
    "@22006",  "@22009",  "@22011",  "@22012",  "@22013",  "@22014",  "@23001",  "@23002",  "@23003",  "@23004",
    "@23005",  "@25001",  "@25004",  "@26001",  "@26023",  "@26025",  "@26026",  "@26028",  "@26030",  "@26031",
    "@26032",  "@26033",  "@26034",  "@26035",  "@26036",  "@29004",  "@29005",  "@29007",  "@29008",  "@29011",
    "@29013",  "@29014",  "@29015",  "@29016",  "@29017",  "@30002",  "@30008",  "@40001",  "@40002",  "@40003",
    "@40004",  "@40005",  "@40006",  "@40007",  "@40008",  "@90021",  "@110001", "@120002", "@120003", "@120004",
    "@120006", "@120007", "@130001", "@130002", "@130003", "@130005", "@130006", "@130007", "@130009", "@130010",
    "@130011",
};

// Keys formatted with arguments, and how many.
const std::map<std::string, int> kFormatArguments = {
    {"@1005", 1},  {"@1006", 2},  {"@1007", 1},  {"@1008", 1},  {"@1009", 1},  {"@1010", 1},  {"@1011", 2},
    {"@1012", 2},  {"@2014", 1},  {"@2022", 1},  {"@3005", 1},  {"@5002", 1},  {"@7027", 1},  {"@13008", 1},
    {"@18004", 1}, {"@18005", 1}, {"@23004", 1}, {"@26023", 1}, {"@26025", 1}, {"@26026", 1}, {"@26028", 1},
    {"@26031", 1}, {"@29004", 1}, {"@29005", 1}, {"@29007", 1}, {"@29014", 2}, {"@29015", 2}, {"@120007", 1},
    {"@130007", 1},
};

// Collects the argument numbers used in a text, without their format part: "{0}" and "{0:N2}" both
// give "0". The result is a set, so an argument that is repeated or placed in another order makes
// no difference.
std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> found;
  static const std::regex placeholder(R"(\{(\d+)(:[^}]*)?\})");
  // Group 1 of the match holds only the digits. The iterators point into the text, so it must stay
  // alive during the loop.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

// A reference to an unknown key stays in the list as a null, and the index in the message tells
// which part of the cell is wrong. An empty list passes, so tables that need entries check for
// that separately.
template <class Row>
void ExpectResolved(const std::vector<const Row*>& list, const std::string& where) {
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_NE(list[i], nullptr) << where << " entry " << i;
}

// The tables and the language hook are static and shared by the whole process, so each test
// chooses its language through Load() and the fixture puts both back afterwards.
class Content : public ::testing::Test {
 protected:
  void TearDown() override {
    // The hook goes first. If the tables were reset while it was still set, they would be loaded
    // again in the language of the finished test.
    ConfigManager::onLanguageConvert = nullptr;
    ConfigManager::Reset();
  }

  // Loads the shipped texts in `language`; fails on any loading error.
  void Load(const std::string& language) {
    // The hook ignores the device language and returns the wanted one. It stays set after Load()
    // returns, so it keeps its own copy of the name.
    ConfigManager::onLanguageConvert = [language](const std::string&) { return language; };
    // Starts before the reset, because a missing resource is logged while the texts are loaded. A
    // faulty row is not logged there; it throws later, at the table's first lookup.
    engine::LogCapture log;
    ConfigManager::Reset();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << language;
  }

  static void ExpectText(const std::string& key, const std::string& where) {
    EXPECT_NE(StringTemplate::Tem(key), nullptr) << where << " names the text key \"" << key << "\"";
  }
};

// Goes through the whole content once for each language, since the strings and the combo texts
// come in variants. Most checks are EXPECTs that name the table and the key, so one run lists many
// content mistakes at once.
TEST_F(Content, EveryTableParsesInEveryLanguageAndEveryReferenceResolves) {
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    Load(language);
    // Tables are parsed on demand, so these calls force the parsing and bring out any faulty row.
    // The tables they refer to are parsed along the way. A failure ends the test, as the loops
    // below would only meet broken tables.
    ASSERT_NO_THROW({
      MainTemplate::Lis();
      CombKillTemplate::Lis();
      MessageTemplate::Lis();
      SigninTemplate::Lis();
      StringTemplate::Lis();
      TaskTemplate::Lis();
    });

    for (const MainTemplate* main : MainTemplate::Lis()) {
      ExpectResolved(main->newyearLotteryList, "MainTemplate.newyearLottery");
      ExpectResolved(main->constantList, "MainTemplate.constant");
      ExpectResolved(main->themesList, "MainTemplate.themes");
      ExpectResolved(main->activityChallengeList, "MainTemplate.activityChallenge");
      ExpectResolved(main->activityExchangeList, "MainTemplate.activityExchange");
      ExpectResolved(main->TrialWeaponList, "MainTemplate.TrialWeapon");
      ExpectResolved(main->Shop_WeaponList, "MainTemplate.Shop_Weapon");
      ExpectResolved(main->Shop_MotorcycleList, "MainTemplate.Shop_Motorcycle");
      ExpectResolved(main->ChallengeBossThemeList, "MainTemplate.ChallengeBossTheme");
    }
    for (const ThemeListTemplate* list : ThemeListTemplate::Lis()) {
      // The loop goes over the addresses of the five lists, so none of them is copied.
      for (const auto* ring : {&list->iOS_inlandList, &list->iOS_overseaList, &list->Android_inlandList,
                               &list->Android_overseaList, &list->Brackfen_H5List}) {
        EXPECT_FALSE(ring->empty()) << "theme ring " << list->key;
        ExpectResolved(*ring, "ThemeListTemplate " + list->key);
      }
    }
    for (const ThemeTemplate* theme : ThemeTemplate::Lis()) {
      EXPECT_FALSE(theme->levelList.empty()) << "theme " << theme->key;
      ExpectResolved(theme->levelList, "ThemeTemplate " + theme->key);
    }
    for (const LevelTemplate* level : LevelTemplate::Lis()) {
      std::string where = "LevelTemplate " + level->key;
      // Parsing alone does not show that an enumeration cell is right: an unknown name becomes
      // None and an unknown number is kept, both silently.
      EXPECT_TRUE(IsRealMember(level->type)) << where;
      EXPECT_TRUE(IsRealMember(level->recommend)) << where;
      ExpectResolved(level->urgentTaskList, where + ".urgentTask");
      ExpectResolved(level->aiList, where + ".ai");
      ExpectResolved(level->bossList, where + ".boss");
      // Compares two conditions, so it works both ways: a boss level without a boss fails, and so
      // does any other level that has one.
      EXPECT_EQ(level->type == LevelType::boss, !level->bossList.empty()) << where << ": bosses exactly on boss levels";
      EXPECT_FALSE(level->resPath.empty()) << where;
      // Tips are optional, but a key that is given must exist.
      if (!level->tips.empty()) ExpectText(level->tips, where + ".tips");
    }
    for (const UrgentTaskTemplate* task : UrgentTaskTemplate::Lis()) {
      EXPECT_TRUE(IsRealMember(task->type)) << "UrgentTaskTemplate " << task->key;
      // A task with a target of 0 or less is treated as a content mistake.
      EXPECT_GT(task->value, 0) << "UrgentTaskTemplate " << task->key;
      ExpectText(task->description, "UrgentTaskTemplate " + task->key);
    }
    for (const AITemplate* ai : AITemplate::Lis()) {
      std::string where = "AITemplate " + ai->key;
      // The vehicles and weapons of an AI are required, while its hats may be left out and are
      // only checked when given.
      EXPECT_FALSE(ai->motorList.empty()) << where;
      EXPECT_FALSE(ai->weaponList.empty()) << where;
      ExpectResolved(ai->motorList, where + ".motor");
      ExpectResolved(ai->weaponList, where + ".weapon");
      ExpectResolved(ai->hatList, where + ".hat");
    }
    for (const BossTemplate* boss : BossTemplate::Lis()) {
      std::string where = "BossTemplate " + boss->key;
      EXPECT_TRUE(IsRealMember(boss->type)) << where;
      EXPECT_TRUE(IsRealMember(boss->bossRewardType)) << where;
      EXPECT_FALSE(boss->attributeList.empty()) << where;
      ExpectResolved(boss->attributeList, where + ".attribute");
      ExpectText(boss->bossNameId, where);
      // This column is plain text and not a reference, so the parser does not resolve it and it
      // has to be looked up by hand. Empty means that the boss gives no weapon.
      if (!boss->WeaponRewardId.empty()) {
        EXPECT_NE(WeaponTemplate::Tem(boss->WeaponRewardId), nullptr) << where;
      }
    }
    for (const MotorcycleTemplate* motor : MotorcycleTemplate::Lis()) {
      std::string where = "MotorcycleTemplate " + motor->key;
      EXPECT_TRUE(IsRealMember(motor->type)) << where;
      EXPECT_TRUE(IsRealMember(motor->capacity)) << where;
      ExpectResolved(motor->playerSkinTextureList, where + ".playerSkinTexture");
      ASSERT_NE(motor->quality, nullptr) << where;
      ExpectResolved(motor->attributeList, where + ".attribute");
      ASSERT_FALSE(motor->attributeList.empty()) << where;
      for (std::size_t i = 0; i < motor->attributeList.size(); ++i) {
        // Entries are stored by level, the first one being level 1, so position i must hold level
        // i + 1. Two swapped keys in the cell would fail here.
        EXPECT_EQ(motor->attributeList[i]->motorlevel, static_cast<int>(i) + 1) << where;
        bool last = i + 1 == motor->attributeList.size();
        // Every level but the last needs a price for going up, and the last must have none. With
        // three levels, the entries at 0 and 1 have to cost coins and the entry at 2 must not.
        EXPECT_EQ(motor->attributeList[i]->upgradeCoinCost > 0, !last) << where << " level " << i + 1;
      }
      ExpectText(motor->name, where);
    }
    for (const WeaponTemplate* weapon : WeaponTemplate::Lis()) {
      std::string where = "WeaponTemplate " + weapon->key;
      EXPECT_TRUE(IsRealMember(weapon->type)) << where;
      EXPECT_TRUE(IsRealMember(weapon->features)) << where;
      ASSERT_NE(weapon->quality, nullptr) << where;
      ExpectResolved(weapon->soundList, where + ".sound");
      ExpectResolved(weapon->motionList, where + ".motion");
      EXPECT_FALSE(weapon->motionList.empty()) << where;
      ExpectResolved(weapon->attributeList, where + ".attribute");
      ASSERT_FALSE(weapon->attributeList.empty()) << where;
      for (std::size_t i = 0; i < weapon->attributeList.size(); ++i) {
        bool last = i + 1 == weapon->attributeList.size();
        // The same price rule as for vehicles: an upgrade costs coins on every level except the
        // last.
        EXPECT_EQ(weapon->attributeList[i]->upgradeCoinCost > 0, !last) << where << " level " << i + 1;
      }
      ExpectText(weapon->name, where);
    }
    for (const QualityTemplate* quality : QualityTemplate::Lis()) ExpectText(quality->description, "QualityTemplate");
    for (const ActivityChallengeTemplate* challenge : ActivityChallengeTemplate::Lis()) {
      ExpectResolved(challenge->rewardsList, "ActivityChallengeTemplate.rewards");
      EXPECT_GE(challenge->rewardsList.size(), 9u);
      // An ASSERT, because the next line reads through the pointer.
      ASSERT_NE(challenge->theme, nullptr);
      EXPECT_EQ(challenge->theme->levelList.size(), 9u);
      // Checked before the last reward is read through for its vehicle.
      ASSERT_NE(challenge->rewardsList.back(), nullptr);
      EXPECT_NE(challenge->rewardsList.back()->motor, nullptr) << "the ninth step's vehicle";
    }
    for (const ActivityChallengeRewardTemplate* step : ActivityChallengeRewardTemplate::Lis())
      ExpectResolved(step->motorList, "ActivityChallengeRewardTemplate " + step->key);
    for (const ActivityExchangeTemplate* exchange : ActivityExchangeTemplate::Lis()) {
      // These are single references, so an empty cell and an unknown key both show up as null.
      EXPECT_NE(exchange->weapon, nullptr);
      EXPECT_NE(exchange->motor, nullptr);
      ExpectResolved(exchange->weapon02List, "ActivityExchangeTemplate.weapon02");
    }
    for (const NewyearLotteryTemplate* newyear : NewyearLotteryTemplate::Lis()) {
      ExpectResolved(newyear->smallRewardsList, "NewyearLotteryTemplate.smallRewards");
      EXPECT_FALSE(newyear->smallRewardsList.empty());
      EXPECT_NE(newyear->motor, nullptr);
      ASSERT_NE(newyear->theme, nullptr);
      EXPECT_GT(newyear->challengeCooldown, 0);
      // The draws and the challenge attempts may be 1 but not 0, while the cooldown above has to
      // be greater than 0.
      EXPECT_GE(newyear->lotteryTimes, 1);
      EXPECT_GE(newyear->maxChallengeTimes, 1);
    }
    for (const NewyearLotteryRewardTemplate* prize : NewyearLotteryRewardTemplate::Lis())
      EXPECT_TRUE(IsRealMember(prize->type)) << "NewyearLotteryRewardTemplate " << prize->key;
    for (const SigninTemplate* day : SigninTemplate::Lis()) {
      ExpectResolved(day->weaponRewardList, "SigninTemplate " + day->key);
      ExpectResolved(day->motorRewardList, "SigninTemplate " + day->key);
      // One kind of payment is enough. The two reward pointers count as true when they refer to a
      // row.
      EXPECT_TRUE(day->coinRewardCount > 0 || day->gemRewardCount > 0 || day->weaponReward || day->motorReward)
          << "sign-in day " << day->key << " pays nothing";
    }
    for (const TaskTemplate* task : TaskTemplate::Lis()) {
      EXPECT_TRUE(IsRealMember(task->type)) << "TaskTemplate " << task->key;
      // A task value of 0 or less would fail here, as it does for the urgent tasks.
      EXPECT_GT(task->value, 0) << "TaskTemplate " << task->key;
      ExpectText(task->description, "TaskTemplate " + task->key);
    }
    for (const MessageTemplate* message : MessageTemplate::Lis()) ExpectText(message->text, "MessageTemplate");
    for (const CombKillTemplate* combo : CombKillTemplate::Lis())
      EXPECT_NE(SoundTemplate::Tem(combo->soundKey), nullptr) << "CombKillTemplate " << combo->key;
    // Keys written in the code appear in no table column, so the loops above cannot find one that
    // is missing.
    for (const std::string& key : kCodeTextKeys) ExpectText(key, "the code");
  }
}

// Each table's cells are read by position, so its declared columns must be the readable source's
// columns, name by name and in order: two columns of one kind swapped in the declaration fail here.
TEST_F(Content, EveryTableDeclaresTheColumnsOfItsSourceInOrder) {
  // The readable sources lie beside the packaged data. Each is a JSON file named after its table.
  std::filesystem::path folder = engine::App::PackagedDir() / "authoring" / "tables";
  for (const ConfigTableInfo& table : ConfigManager::Tables()) {
    SCOPED_TRACE(std::string(table.name));
    std::vector<std::string> declared;
    for (const ColumnInfo& column : table.columns) declared.push_back(std::string(column.name));
    // The ordered variant keeps the members as they stand in the file. The usual JSON object sorts
    // them by name, and the comparison of column order would then be meaningless.
    nlohmann::ordered_json source = ReadJsonSource(folder / (std::string(table.name) + ".json"));
    // The string table's source is not compared row by row; only its two declared columns are
    // checked. Its source file is still read above.
    if (table.name == "StringTemplate") {
      EXPECT_EQ(declared, (std::vector<std::string>{"key", "text"}));
      continue;
    }
    // An empty array would let the loop below pass without comparing anything.
    ASSERT_TRUE(source.is_array() && !source.empty());
    // Every row is compared, so a single row with a missing, extra or misplaced column is found
    // and named by its key.
    for (const auto& row : source) {
      std::vector<std::string> names;
      for (const auto& [name, value] : row.items()) names.push_back(name);
      ASSERT_EQ(names, declared) << "row " << row.value("key", std::string());
    }
  }
}

// English is the reference: its placeholders are first checked against the counts the code uses,
// and every language is then checked against English.
TEST_F(Content, EveryLanguageHasEveryTextWithTheSamePlaceholders) {
  Load("english");
  std::map<std::string, std::string> english;
  // The texts are copied because the later loads replace the table, and each language is compared
  // with them.
  for (const StringTemplate* row : StringTemplate::Lis()) english[row->key] = row->text;
  for (const auto& [key, count] : kFormatArguments) {
    std::set<std::string> expected;
    // A count of 2 expects the set "0" and "1", so a text using {0} and {2} fails.
    for (int i = 0; i < count; ++i) expected.insert(std::to_string(i));
    // Looking up an absent key adds an empty text to the map. That text has no placeholders, and
    // since every count in the list is at least 1, the comparison fails and names the key.
    EXPECT_EQ(Placeholders(english[key]), expected) << key;
  }
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    Load(language);
    // Equal sizes, together with every English key being found below, mean that the two languages
    // have exactly the same keys.
    EXPECT_EQ(StringTemplate::Dic().size(), english.size());
    for (const auto& [key, text] : english) {
      const StringTemplate* row = StringTemplate::Tem(key);
      ASSERT_NE(row, nullptr) << key;
      EXPECT_FALSE(row->text.empty()) << key;
      // Sets are compared, so a translation may change the order of its arguments but may not drop
      // or invent one.
      EXPECT_EQ(Placeholders(row->text), Placeholders(text)) << key;
    }
  }
}

// Checks what a row cannot show alone: how many items there are, which kinds occur and how the
// lists relate. These come from shared tables, so a single language is enough.
TEST_F(Content, TheGameHasWhatItsRulesNeed) {
  Load("english");
  const std::vector<const MainTemplate*> mains = MainTemplate::Lis();
  ASSERT_FALSE(mains.empty());
  const MainTemplate& main = *mains.front();
  EXPECT_NE(MainTemplate::Tem("1001"), nullptr);
  EXPECT_NE(HatTemplate::Tem("1001"), nullptr);
  for (const char* key : {"notify:nextday", "notify:thirdday", "notify:fourthday"})
    EXPECT_NE(MessageTemplate::Tem(key), nullptr) << key;
  // Sound keys are text, so each number is converted first. The two runs cover 36 and 6 sounds,
  // and a gap in either is reported by its number.
  for (int id = 1001; id <= 1036; ++id) EXPECT_NE(SoundTemplate::Tem(std::to_string(id)), nullptr) << id;
  for (int id = 2001; id <= 2006; ++id) EXPECT_NE(SoundTemplate::Tem(std::to_string(id)), nullptr) << id;

  // Vehicles and weapons: enough of them, every kind, feature and capacity, and disjoint keys.
  std::set<int> vehicleTypes, capacities, weaponTypes, features;
  for (const MotorcycleTemplate* motor : main.Shop_MotorcycleList) {
    // The values go into sets, so two vehicles of the same type count once and the sizes below
    // give the number of different kinds on sale.
    vehicleTypes.insert(static_cast<int>(motor->type));
    capacities.insert(static_cast<int>(motor->capacity));
    EXPECT_EQ(WeaponTemplate::Tem(motor->key), nullptr) << "key " << motor->key << " is also a weapon";
  }
  for (const WeaponTemplate* weapon : main.Shop_WeaponList) {
    weaponTypes.insert(static_cast<int>(weapon->type));
    features.insert(static_cast<int>(weapon->features));
  }
  EXPECT_GE(main.Shop_MotorcycleList.size(), 6u);
  EXPECT_GE(main.Shop_WeaponList.size(), 8u);
  // Quantity is compared with the number of different types found, so a kind that no shop item has
  // makes the count too small.
  EXPECT_EQ(vehicleTypes.size(), static_cast<std::size_t>(VehicleType::Quantity));
  EXPECT_EQ(capacities.size(), static_cast<std::size_t>(MotorCapacity::Quantity));
  EXPECT_EQ(weaponTypes.size(), static_cast<std::size_t>(WeaponType::Quantity));
  EXPECT_EQ(features.size(), static_cast<std::size_t>(WeaponFeatures::Quantity));
  // The shop list and the table must be equally long, so a vehicle added to the table but not to
  // the shop fails here. The next line does the same for weapons.
  EXPECT_EQ(MotorcycleTemplate::Lis().size(), main.Shop_MotorcycleList.size());
  EXPECT_EQ(WeaponTemplate::Lis().size(), main.Shop_WeaponList.size());

  // The first item of each shop is the default selection: it has no price, so it is owned from the start.
  auto expectFree = [](int gems, int ads, int iap, const std::string& key) {
    EXPECT_EQ(gems, 0) << key;
    EXPECT_EQ(ads, 0) << key;
    // Here -1 stands for no purchase index, since 0 would be a usable one.
    EXPECT_EQ(iap, -1) << key;
  };
  const MotorcycleTemplate* firstMotor = main.Shop_MotorcycleList[0];
  const WeaponTemplate* firstWeapon = main.Shop_WeaponList[0];
  expectFree(firstMotor->getGemPrice, firstMotor->getAdsTimes, firstMotor->getIAPIndex, firstMotor->key);
  expectFree(firstWeapon->getGemPrice, firstWeapon->getAdsTimes, firstWeapon->getIAPIndex, firstWeapon->key);
  // Every other item can be obtained some way, or it would be owned from the start as well.
  for (const MotorcycleTemplate* motor : main.Shop_MotorcycleList) {
    // Comparing pointers is enough, as every reference to a row points at the same object.
    if (motor != firstMotor) {
      // Only gems and ads count as a way to obtain the item; a purchase index alone does not pass.
      EXPECT_TRUE(motor->getGemPrice > 0 || motor->getAdsTimes > 0) << motor->key;
    }
  }
  for (const WeaponTemplate* weapon : main.Shop_WeaponList) {
    if (weapon != firstWeapon) {
      EXPECT_TRUE(weapon->getGemPrice > 0 || weapon->getAdsTimes > 0) << weapon->key;
    }
  }
  // A weapon on trial must also be on sale, or the player could try something the shop never
  // offers.
  for (const WeaponTemplate* trial : main.TrialWeaponList)
    EXPECT_NE(std::find(main.Shop_WeaponList.begin(), main.Shop_WeaponList.end(), trial), main.Shop_WeaponList.end());

  // Four themes in the ring, each with normal, bonus and boss levels; one boss challenge theme per ring theme.
  const auto& ring = main.themes->Android_inlandList;
  EXPECT_EQ(ring.size(), 4u);
  for (const ThemeTemplate* theme : ring) {
    std::set<LevelType> types;
    for (const LevelTemplate* level : theme->levelList) types.insert(level->type);
    // The sets must be equal, so a theme lacking one of the three types fails, and so does one
    // with a level of another type.
    EXPECT_EQ(types, (std::set{LevelType::bonus, LevelType::boss, LevelType::normal})) << theme->key;
  }
  EXPECT_EQ(main.ChallengeBossThemeList.size(), ring.size());

  // Seven bosses, one of each kind, and every one appears in some level.
  std::set<int> bossTypes;
  // Holds every boss that some level refers to, gathered before the bosses themselves are checked
  // against it.
  std::set<const BossTemplate*> used;
  for (const LevelTemplate* level : LevelTemplate::Lis()) used.insert(level->bossList.begin(), level->bossList.end());
  for (const BossTemplate* boss : BossTemplate::Lis()) {
    // Seven bosses with as many different types as Quantity counts; a type used twice would leave
    // the set too small.
    bossTypes.insert(static_cast<int>(boss->type));
    EXPECT_TRUE(used.count(boss)) << "boss " << boss->key << " fights in no level";
  }
  EXPECT_EQ(BossTemplate::Lis().size(), 7u);
  EXPECT_EQ(bossTypes.size(), static_cast<std::size_t>(BossType::Quantity));

  EXPECT_GE(TaskTemplate::Lis().size(), 3u);
  EXPECT_EQ(SigninTemplate::Lis().size(), 7u);
  EXPECT_GE(CombKillTemplate::Lis().size(), 1u);
}

TEST_F(Content, TheGradeDataLoadsAndMatchesItsSpreadsheet) {
  Load("english");
  // Drops a table that an earlier test may have loaded, so the call below reads the grade data
  // again.
  GradeDesignData::Unload();
  const DesignGradeTable& grades = GradeDesignData::gradeDesignData();
  // The loop below would pass on an empty table, so the size is checked first. An ASSERT stops the
  // test there.
  ASSERT_GE(grades.size(), 2u);
  int expected = 1;
  bool bronzeTwo = false;
  for (const auto& [key, grade] : grades) {
    // Iteration must give 1, 2, 3 and so on. A gap such as 1, 2, 4 fails at the third grade and at
    // those after it, since the expected number keeps rising by one.
    EXPECT_EQ(key, expected++) << "grades are numbered 1 to N";
    EXPECT_EQ(grade.gradeIndex, key);
    EXPECT_TRUE(IsEnumMember(grade.gradeType)) << key;
    // Both lists can be absent and are read through on the next lines, so the test stops here if
    // one is missing.
    ASSERT_TRUE(grade.rewardType && grade.rewardCount) << key;
    // The two lists belong together by position: the count at index i is for the reward type at
    // index i.
    EXPECT_EQ(grade.rewardType->size(), grade.rewardCount->size()) << key;
    for (GameRewardType type : *grade.rewardType) EXPECT_TRUE(IsRealMember(type)) << key;
    EXPECT_GT(grade.showStarCount, 0) << key;
    // Keeps the result once it is true, so the one matching grade may stand anywhere in the table.
    bronzeTwo = bronzeTwo || (grade.gradeType == GradeType::青铜 && grade.gradeLevel == 2);
    EXPECT_FALSE(GradeDesignData::GetGradeName(key).empty());
  }
  EXPECT_TRUE(bronzeTwo) << "the home grade button unlocks at bronze 2";
  std::filesystem::path sheet = engine::App::PackagedDir() / "authoring" / "GradeData.xlsx";
  // Converts the spreadsheet again and compares the whole result with the loaded table, so editing
  // the sheet without converting it fails here.
  EXPECT_EQ(ExcelToBinaryEditor_GradeData::ExcelToDesignGradeData(sheet), grades);
}

}  // namespace

}  // namespace halvik
