/*
 * Checks how table texts become typed rows. Each test writes small resources, calls LoadTables()
 * and then looks rows up; loading only fetches the texts, and a table is parsed at its first
 * lookup or first reference from another table. Faults in a row therefore surface as exceptions
 * from that lookup, not from the load. The language tests check which variant of a text is chosen,
 * and the schema test feeds each row type directly, without resources.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

#include "data/config_manager.h"
#include "data/config_tables.h"
#include "data/resource_fixture.h"
#include "engine/log.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

using TableFormat = ResourceFixture;

// Reduces rows to their keys in the order given, so that a list can be compared with plain
// strings.
std::vector<std::string> KeysOf(const std::vector<const MessageTemplate*>& rows) {
  std::vector<std::string> keys;
  for (const MessageTemplate* row : rows) keys.push_back(row->key);
  return keys;
}

// A line feed alone and a "%-%" without a line feed both stay in the cell. The second row has
// three cells for a table of two columns, and the extra one is dropped without an error.
TEST_F(TableFormat, RowsSplitOnlyOnTheRowSeparatorAndCellsKeepLineFeeds) {
  WriteResource("StringTemplate", "@1%^%first line\nsecond%-%\n@2%^%a%-%b%^%ignored extra cell");
  LoadTables();
  ASSERT_NE(StringTemplate::Tem("@1"), nullptr);
  EXPECT_EQ(StringTemplate::Tem("@1")->text, "first line\nsecond");
  EXPECT_EQ(StringTemplate::Tem("@2")->text, "a%-%b");
  EXPECT_EQ(StringTemplate::Dic().size(), 2u);
}

// The separator after "two" leaves an empty third part. That part is read as a row with a single
// empty cell, so its second column is missing.
TEST_F(TableFormat, ATrailingRowSeparatorFailsAtTheFirstLookupAndKeepsTheRowsBefore) {
  WriteResource("StringTemplate", "@1%^%one%-%\n@2%^%two%-%\n");
  WriteResource("MessageTemplate", "m1%^%@1%-%\nm2%^%@2");
  LoadTables();
  // The row "@1" is itself fine, but this first lookup parses the whole table and so meets the
  // fault. The exception comes once; the lookups after it use the rows already stored.
  EXPECT_THROW(StringTemplate::Tem("@1"), std::out_of_range);
  // The table stays parsed with the rows before the faulty one.
  EXPECT_EQ(StringTemplate::Dic().size(), 2u);
  EXPECT_EQ(StringTemplate::Tem("@2")->text, "two");
  EXPECT_EQ(MessageTemplate::Lis().size(), 2u);
}

// Rows and cells are counted from 0. The second line is row 1 and holds cells 0 to 2, so the first
// cell it lacks is number 3, whose column is named B.
TEST_F(TableFormat, AShortRowNamesTheTableRowAndColumn) {
  WriteResource("QualityTemplate", "q1%^%1%^%2%^%3%^%@7%^%1%-%\nq2%^%1%^%2");
  LoadTables();
  // Written as try and catch because the message is checked as well as the type of the exception.
  try {
    QualityTemplate::Lis();
    FAIL() << "a short row must fail";
  } catch (const std::out_of_range& error) {
    EXPECT_NE(std::string(error.what()).find("QualityTemplate row 1: no cell 3 (B)"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(QualityTemplate::Lis().size(), 1u);
}

// The third row repeats "1001" and stops the parsing there. The first "1001" keeps its path "a",
// and "1003" is never reached, so looking it up gives null.
TEST_F(TableFormat, ADuplicateKeyFailsAndKeepsTheRowsBefore) {
  WriteResource("HatTemplate", "1001%^%a%-%\n1002%^%b%-%\n1001%^%c%-%\n1003%^%d");
  LoadTables();
  EXPECT_THROW(HatTemplate::Tem("1001"), std::invalid_argument);
  EXPECT_EQ(HatTemplate::Tem("1001")->prefabPath, "a");
  EXPECT_EQ(HatTemplate::Tem("1003"), nullptr);
}

// Runs the cell rules of every kind through a whole row: bad numbers become 0, "+900" becomes 900,
// and the spaces around "true" do not matter.
TEST_F(TableFormat, CellsOfEveryKindReachTheirFields) {
  WriteResource("ThemeTemplate",
                "t1%^%Name%^%Sky/one%^% true %^%dust%^%12.5%^%200%^%abc%^%-5%^%+900%^%yes%^%0%^%icon_t1%^%");
  WriteResource("LevelTemplate", "l1%^%boss%^%7%^%12%^%@4001%^%%^%curve%^%Levels/1%^%%^%");
  LoadTables();
  const ThemeTemplate* theme = ThemeTemplate::Tem("t1");
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->enableStamp);
  EXPECT_EQ(theme->fogR, 0);  // 12.5 is no integer
  EXPECT_EQ(theme->fogG, 200);
  EXPECT_EQ(theme->fogB, 0);
  EXPECT_EQ(theme->fogStart, -5);
  EXPECT_EQ(theme->fogEnd, 900);
  EXPECT_FALSE(theme->hasShadow);
  // An empty reference cell gives both a null pointer and an empty list.
  EXPECT_EQ(theme->level, nullptr);
  EXPECT_TRUE(theme->levelList.empty());
  const LevelTemplate* level = LevelTemplate::Tem("l1");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->type, LevelType::boss);
  EXPECT_EQ(static_cast<int>(level->recommend), 7);  // a number no member has is kept
  EXPECT_EQ(level->tips, "@4001");
}

// A reference cell fills two fields: the list of all its entries, and a single pointer equal to
// the list's first entry. "r1,,r2" gives two entries because empty parts are skipped, while
// "r2,zz" gives r2 and a null, so later entries keep their positions.
TEST_F(TableFormat, ReferenceCellsKeepPositionsOfMissingKeysAndSkipEmptyParts) {
  WriteResource("ActivityChallengeRewardTemplate", "r1%^%%^%10%-%\nr2%^%%^%20");
  WriteResource("ActivityChallengeTemplate",
                "empty%^%%^%%-%\ntwo%^%r1,,r2%^%%-%\nmissing%^%r2,zz%^%%-%\nspaced%^% r1%^%%-%\nfirstmissing%^%zz,r1%^%");
  LoadTables();
  // The result is used without a null check, so this works only for the keys written above.
  auto rewards = [](const char* key) { return ActivityChallengeTemplate::Tem(key); };
  const ActivityChallengeRewardTemplate* r1 = ActivityChallengeRewardTemplate::Tem("r1");
  const ActivityChallengeRewardTemplate* r2 = ActivityChallengeRewardTemplate::Tem("r2");
  ASSERT_NE(r1, nullptr);

  EXPECT_EQ(rewards("empty")->rewards, nullptr);
  EXPECT_TRUE(rewards("empty")->rewardsList.empty());
  EXPECT_EQ(rewards("two")->rewardsList, (std::vector{r1, r2}));
  EXPECT_EQ(rewards("two")->rewards, r1);
  // The element type is spelled out because it cannot be deduced from a row pointer and nullptr
  // together.
  EXPECT_EQ(rewards("missing")->rewardsList, (std::vector<const ActivityChallengeRewardTemplate*>{r2, nullptr}));
  // Parts are not trimmed: " r1" is looked up with its space and is not found.
  EXPECT_EQ(rewards("spaced")->rewardsList, (std::vector<const ActivityChallengeRewardTemplate*>{nullptr}));
  // The single pointer does not move on to the next valid entry: the first key is unknown, so it
  // is null although r1 follows.
  EXPECT_EQ(rewards("firstmissing")->rewards, nullptr);
  EXPECT_EQ(rewards("firstmissing")->rewardsList.size(), 2u);
}

// Several arguments are joined with ":" into one key, and a number is turned into its decimal
// text. Keys are neither trimmed nor folded to one case, so "1001" and " 1001" are two different
// rows.
TEST_F(TableFormat, TemJoinsKeysWithColonsAndMatchesExactly) {
  WriteResource("MessageTemplate",
                "notify%^%@0%-%\nnotify:nextday%^%@1%-%\nnotifyX%^%@2%-%\nnotify:thirdday%^%@3%-%\n1001%^%@4%-%\n"
                " 1001%^%@5");
  LoadTables();
  EXPECT_EQ(MessageTemplate::Tem("notify", "nextday")->text, "@1");
  EXPECT_EQ(MessageTemplate::Tem("notify:nextday")->text, "@1");
  EXPECT_EQ(MessageTemplate::Tem("1001")->text, "@4");
  EXPECT_EQ(MessageTemplate::Tem(1001)->text, "@4");
  EXPECT_EQ(MessageTemplate::Tem(" 1001")->text, "@5");
  EXPECT_EQ(MessageTemplate::Tem("NOTIFY"), nullptr);
  EXPECT_EQ(MessageTemplate::Tem("notify", "fourthday"), nullptr);
}

// Lis(key) returns the row with that key and the rows whose key continues it after a ":".
// "notifyX" merely starts with the same letters and is left out, and "notif" matches nothing.
TEST_F(TableFormat, LisListsInFileOrderAndTreatsKeysAsAHierarchy) {
  WriteResource("MessageTemplate",
                "notify:nextday%^%@1%-%\nnotifyX%^%@2%-%\nnotify%^%@0%-%\nother%^%@9%-%\nnotify:thirdday%^%@3");
  LoadTables();
  EXPECT_EQ(KeysOf(MessageTemplate::Lis()),
            (std::vector<std::string>{"notify:nextday", "notifyX", "notify", "other", "notify:thirdday"}));
  EXPECT_EQ(KeysOf(MessageTemplate::Lis("notify")),
            (std::vector<std::string>{"notify:nextday", "notify", "notify:thirdday"}));
  EXPECT_EQ(KeysOf(MessageTemplate::Lis("notify", "thirdday")), (std::vector<std::string>{"notify:thirdday"}));
  EXPECT_TRUE(MessageTemplate::Lis("notif").empty());
}

// The keys are written as d2 and then d1, so a map sorted by key would fail the last check.
TEST_F(TableFormat, DicIsTheLiveMapInFileOrder) {
  WriteResource("SigninTemplate", "d2%^%i%^%%^%%^%10%^%0%-%\nd1%^%i%^%%^%%^%0%^%5");
  LoadTables();
  const RowMap<SigninTemplate>& days = SigninTemplate::Dic();
  EXPECT_EQ(&days, &SigninTemplate::Dic());
  EXPECT_EQ(days.Count(), 2u);
  EXPECT_TRUE(days.ContainsKey("d1"));
  EXPECT_EQ(days["d1"].gemRewardCount, 5);
  // at() throws for an unknown key, where Tem() returns null.
  EXPECT_THROW(days.at("d3"), std::out_of_range);
  // Iterating the map yields pointers to rows, hence the dereference followed by an arrow.
  EXPECT_EQ((*days.begin())->key, "d2");
}

// Code may keep a row pointer across a reload. It goes on reading the old values, so it has to
// look the row up again to see the new ones.
TEST_F(TableFormat, AReloadBuildsNewRowsAndLeavesHeldRowsValid) {
  WriteResource("HatTemplate", "1001%^%Hats/old");
  LoadTables();
  const HatTemplate* held = HatTemplate::Tem("1001");
  WriteResource("HatTemplate", "1001%^%Hats/new");
  ConfigManager::Reset();
  const HatTemplate* fresh = HatTemplate::Tem("1001");
  // The old row still exists here, so the new one cannot have been given the same address.
  EXPECT_NE(fresh, held);
  EXPECT_EQ(held->prefabPath, "Hats/old");
  EXPECT_EQ(fresh->prefabPath, "Hats/new");
}

TEST_F(TableFormat, AMissingResourceIsLoggedAndTheOtherTablesStillLoad) {
  std::filesystem::remove(root_ / "resources" / "AITemplate.txt");
  std::filesystem::remove(root_ / "resources" / "StringTemplate.txt");
  WriteResource("HatTemplate", "1001%^%Hats/one");
  WriteResource("WeaponMotionTemplate", "attack01%^%True%^%False%^%0.25");
  testing_support::ExpectLog(engine::LogLevel::Error, "is missing");
  // The capture has to exist before LoadTables(), since the missing texts are reported during the
  // load.
  engine::LogCapture log;
  LoadTables();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"AITemplate\" is missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"StringTemplate\" is missing"));
  // Tables after a missing one in the loading order still get their texts.
  ASSERT_NE(WeaponMotionTemplate::Tem("attack01"), nullptr);
  EXPECT_FLOAT_EQ(WeaponMotionTemplate::Tem("attack01")->attackTriggerDelay, 0.25f);
  EXPECT_EQ(HatTemplate::Tem("1001")->prefabPath, "Hats/one");
  // The missing one stays empty: its first lookup fails as a short row, later ones find nothing.
  EXPECT_THROW(AITemplate::Lis(), std::out_of_range);
  EXPECT_TRUE(AITemplate::Lis().empty());
}

TEST_F(TableFormat, AReferencedTableParsesOnTheFirstReference) {
  WriteResource("BossAttributeTemplate", "p1%^%%^%10%^%1%^%1%^%2%^%0.2%^%50%^%30%^%0.2%^%0.5%^%80%^%3%^%2");
  WriteResource("BossTemplate", "b1%^%@1%^%tank%^%Boss/tank%^%bg%^%2%^%4%^%1000%^%p1%^%0.1%^%金币%^%300%^%");
  LoadTables();
  // Must come before any lookup: asking for the boss below is what parses the attribute table.
  EXPECT_FALSE(BossAttributeTemplate::sInitialized);
  const BossTemplate* boss = BossTemplate::Tem("b1");
  EXPECT_TRUE(BossAttributeTemplate::sInitialized);
  ASSERT_NE(boss->attribute, nullptr);
  // A reference points at the table's own row, not at a copy, so rows can be compared by pointer.
  EXPECT_EQ(boss->attribute, BossAttributeTemplate::Tem("p1"));
  EXPECT_EQ(boss->bossRewardType, GameRewardType::金币);
  EXPECT_EQ(boss->attribute->ATK, 10);
}

// Each variant's text holds its own resource name, so a single lookup shows which file was chosen.
class LanguageChoice : public ResourceFixture {
 protected:
  void WriteVariants() {
    for (const char* name : {"StringTemplate", "StringTemplate_Arabic", "StringTemplate_Chinese",
                             "StringTemplate_ChineseTraditional", "StringTemplate_Farsi", "StringTemplate_French",
                             "StringTemplate_German", "StringTemplate_Japanese", "StringTemplate_Korean",
                             "StringTemplate_Portuguese", "StringTemplate_Russian"})
      WriteResource(name, std::string("@1%^%") + name);
    // This table has fewer variants than the strings, so the other languages have to fall back to
    // its plain resource.
    for (const char* name : {"CombKillTemplate", "CombKillTemplate_Chinese", "CombKillTemplate_ChineseTraditional",
                             "CombKillTemplate_Korean"})
      WriteResource(name, std::string("1%^%") + name + "%^%n%^%1001");
  }
  static std::string StringResource() { return StringTemplate::Tem("@1")->text; }
  // front() needs at least one row; WriteVariants() writes exactly one into each variant.
  static std::string CombResource() { return CombKillTemplate::Lis().front()->icon; }
};

// The strings and the combo texts are chosen separately from one language. Arabic picks the Arabic
// strings but the plain combo table. A system set to either form of Chinese gives the "_Chinese"
// texts; the traditional ones are reached only when the hook returns that name.
TEST_F(LanguageChoice, TheSystemLanguageAndTheHookPickTheVariants) {
  WriteVariants();
  struct Case {
    const char* system;
    const char* forced;  // what the hook returns; nullptr: no hook
    const char* strings;
    const char* combo;
  };
  for (Case c : {Case{"English", nullptr, "StringTemplate", "CombKillTemplate"},
                 {"Spanish", nullptr, "StringTemplate", "CombKillTemplate"},
                 {"ChineseTraditional", nullptr, "StringTemplate_Chinese", "CombKillTemplate_Chinese"},
                 {"ChineseSimplified", nullptr, "StringTemplate_Chinese", "CombKillTemplate_Chinese"},
                 {"Korean", nullptr, "StringTemplate_Korean", "CombKillTemplate_Korean"},
                 {"Arabic", nullptr, "StringTemplate_Arabic", "CombKillTemplate"},
                 {"Russian", nullptr, "StringTemplate_Russian", "CombKillTemplate"},
                 {"Korean", "portuguese", "StringTemplate_Portuguese", "CombKillTemplate"},
                 {"English", "chinesetraditional", "StringTemplate_ChineseTraditional",
                  "CombKillTemplate_ChineseTraditional"},
                 {"English", "farsi", "StringTemplate_Farsi", "CombKillTemplate"}}) {
    // The hook is static, so without the else branch a hook from an earlier entry would still
    // apply to a later one that wants none.
    if (c.forced)
      ConfigManager::onLanguageConvert = [forced = std::string(c.forced)](const std::string&) { return forced; };
    else
      ConfigManager::onLanguageConvert = nullptr;
    // The hook is set first because the language is decided during the load.
    LoadTables(c.system);
    EXPECT_EQ(StringResource(), c.strings) << c.system << " / " << (c.forced ? c.forced : "-");
    EXPECT_EQ(CombResource(), c.combo) << c.system << " / " << (c.forced ? c.forced : "-");
  }
}

TEST_F(LanguageChoice, TheHookReceivesTheLowerCasedNameAndTheLanguageIsChosenOnce) {
  WriteVariants();
  std::vector<std::string> seen;
  // The hook refers to the local list, so it must not outlive this test body; it is replaced below
  // while the list still exists.
  ConfigManager::onLanguageConvert = [&seen](const std::string& name) {
    seen.push_back(name);
    return name;
  };
  LoadTables("ChineseTraditional");
  EXPECT_EQ(seen, (std::vector<std::string>{"chinese"}));
  EXPECT_EQ(StringResource(), "StringTemplate_Chinese");
  // A later change of the device language or the hook does not reach the loaded texts.
  engine::App::SetSystemLanguage("French");
  ConfigManager::onLanguageConvert = [](const std::string&) { return std::string("german"); };
  // The combo table is parsed for the first time here, after both changes, and still uses the text
  // chosen at load time.
  EXPECT_EQ(CombResource(), "CombKillTemplate_Chinese");
  EXPECT_EQ(seen.size(), 1u);
}

// Every table reads exactly the columns it declares, and declares the count its schema has.
template <class Row>
void ExpectColumns(std::size_t expected) {
  SCOPED_TRACE(std::string(Row::kTableName));
  EXPECT_EQ(Row::kColumns.size(), expected);
  std::vector<std::string_view> cells;
  // An empty reference cell looks nothing up, so no other table has to be loaded. "1" is accepted
  // by every other kind of cell.
  for (const ColumnInfo& column : Row::kColumns) cells.push_back(column.kind == ColumnKind::Ref ? "" : "1");
  Row row;
  CellReader reader(Row::kTableName, 0, cells, Row::kColumns);
  row.Fill(reader);
  // Fill() has to read as many columns as the table declares. A field added to one side only shows
  // up as a different count.
  EXPECT_EQ(reader.ColumnsRead(), expected);
  EXPECT_EQ(row.key, "1");
  EXPECT_EQ(Row::kColumns.front().name, "key");
}

TEST(TableSchemas, EveryTableReadsItsDeclaredColumns) {
  ExpectColumns<MainTemplate>(10);
  ExpectColumns<ConstantTemplate>(24);
  ExpectColumns<ThemeListTemplate>(6);
  ExpectColumns<ThemeTemplate>(14);
  ExpectColumns<LevelTemplate>(10);
  ExpectColumns<UrgentTaskTemplate>(6);
  ExpectColumns<AITemplate>(16);
  ExpectColumns<BossTemplate>(13);
  ExpectColumns<BossAttributeTemplate>(14);
  ExpectColumns<CombKillTemplate>(4);
  ExpectColumns<HatTemplate>(2);
  ExpectColumns<SuitTemplate>(2);
  ExpectColumns<MotorcycleTemplate>(24);
  ExpectColumns<MotorcycleAttributeTemplate>(24);
  ExpectColumns<WeaponTemplate>(22);
  ExpectColumns<WeaponAttributeTemplate>(13);
  ExpectColumns<WeaponMotionTemplate>(4);
  ExpectColumns<QualityTemplate>(6);
  ExpectColumns<SoundTemplate>(5);
  ExpectColumns<ActivityChallengeTemplate>(3);
  ExpectColumns<ActivityChallengeRewardTemplate>(3);
  ExpectColumns<ActivityExchangeTemplate>(11);
  ExpectColumns<NewyearLotteryTemplate>(8);
  ExpectColumns<NewyearLotteryRewardTemplate>(3);
  ExpectColumns<SigninTemplate>(6);
  ExpectColumns<TaskTemplate>(5);
  ExpectColumns<MessageTemplate>(2);
  ExpectColumns<StringTemplate>(2);
  // There are 28 calls above, so a table newly added to ConfigManager fails here until it gets a
  // line of its own.
  EXPECT_EQ(ConfigManager::Tables().size(), 28u);
}

}  // namespace

}  // namespace halvik
