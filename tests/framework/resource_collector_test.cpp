// Preloading during the splash: one load per shared path, the placeholder weapon, labels, the pending
// counter under completions in any order and under failures, and a label query that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/config_cells.h"
#include "data/config_manager.h"
#include "data/equipment_tables.h"
#include "engine/anim/animator_controller.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/templates.h"
#include "framework/resource_collector.h"
#include "progression/progression_fixture.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace halvik {
namespace {

namespace fs = std::filesystem;

// Drives the preloader against a temporary package directory holding a small catalogue and a few
// asset files. CollectOnSplash() takes one mark off the counter for each load and label query it
// begins, and each completion gives one back, whether it succeeded or failed. Label queries answer
// a frame later and begin loads of their own, so completion takes two rounds. The collector, the
// asset catalogue and the config tables are shared static state, which is why the fixture resets
// them on both sides of a test. Table paths are relative to this prefix, while effects and
// labelled templates are looked up by full address.
constexpr const char* kMoved = "Assets/Game/Resources_moved/";

// Two motorcycles share a model and all share one animator; one model is missing. Two weapons have no
// model. The "ito_effect" label has a good and a broken entry, and an animator that a template query
// must not list.
constexpr std::string_view kCatalog = R"json([
  {"address": "Assets/Game/Resources_moved/Entities/Motor/moto_a.prefab",
    "path": "t/moto_a.json", "kind": "template"},
  {"address": "Assets/Game/Resources_moved/Entities/Dress/Weapon/shoes.prefab",
    "path": "t/shoes.json", "kind": "template"},
  {"address": "Assets/Game/Resources_moved/Entities/Dress/Weapon/bat.prefab",
    "path": "t/bat.json", "kind": "template"},
  {"address": "Assets/Game/Resources_moved/Entities/Player/player.prefab",
    "path": "t/player.json", "kind": "template"},
  {"address": "Assets/Game/Resources_moved/Entities/MapElement/Treasure/Treasure.prefab",
    "path": "t/treasure.json", "kind": "template"},
  {"address": "Assets/Game/Resources_moved/Anim/rider", "path": "a/rider.json", "kind": "animator"},
  {"address": "Assets/Game/Resources_moved/Effect/ITO/levelup.prefab",
    "path": "t/levelup.json", "kind": "template", "labels": ["ito_effect"]},
  {"address": "Assets/Game/Resources_moved/Effect/ITO/broken.prefab",
    "path": "t/missing.json", "kind": "template", "labels": ["ito_effect"]},
  {"address": "Assets/Game/Resources_moved/Effect/ITO/anim",
    "path": "a/rider.json", "kind": "animator", "labels": ["ito_effect"]},
  {"address": "Assets/Game/Resources_moved/Entities/Information/crown.prefab",
    "path": "t/crown.json", "kind": "template", "labels": ["default"]}
])json";

using progression_test::Row;
using progression_test::SetTable;

// The paths go in as the table holds them, relative and without .prefab; GetMotor() and
// GetAnimator() are asked with these same strings.
std::string Motor(const std::string& key, const std::string& prefab, const std::string& animator) {
  return Row<MotorcycleTemplate>({{"key", key}, {"prefabPath", prefab}, {"animatorPath", animator}});
}
// An empty prefab marks a weapon without a model of its own, for which the shoes model is loaded
// instead.
std::string Weapon(const std::string& key, const std::string& prefab) {
  return Row<WeaponTemplate>({{"key", key}, {"prefabPath", prefab}});
}

// Gives each test a fresh package directory, tables and collector. Nothing is loaded here, so a
// test can still change the catalogue, hold the loads or swap the label query before it calls
// CollectOnSplash().
class ResourceCollectorTest : public testing_support::EngineFixture {
 protected:
  // The directory must exist before the first Write(), and the collector is reset before a test
  // starts it, because a collection that has already begun makes a further CollectOnSplash() do
  // nothing.
  void SetUp() override {
    EngineFixture::SetUp();
    packaged_.emplace();
    engine::Assets::Clear();
    ResourceCollector::ResetForTests();
    ConfigManager::sInitialized = true;
    // Three rows give two model loads and one animator load: M1 and M2 share moto_a, and the model
    // of M3 is not in the catalogue, so its load fails.
    SetTable<MotorcycleTemplate>({Motor("M1", "Entities/Motor/moto_a", "Anim/rider"),
                                  Motor("M2", "Entities/Motor/moto_a", "Anim/rider"),
                                  Motor("M3", "Entities/Motor/moto_missing", "Anim/rider")});
    // Three rows give two loads: W1 and W2 both fall back to the shoes model and W3 has the bat.
    SetTable<WeaponTemplate>({Weapon("W1", ""), Weapon("W2", ""), Weapon("W3", "Entities/Dress/Weapon/bat")});
    Write("catalog.json", kCatalog);
    // The name inside each file equals its file name, which lets a test tell by name() which asset
    // it was given. No t/missing.json is written, so the catalogue entry for broken.prefab points
    // at nothing.
    for (const char* name : {"moto_a", "shoes", "bat", "player", "treasure", "levelup", "crown"})
      Write(std::string("t/") + name + ".json", std::string(R"({"name": ")") + name + R"("})");
    Write("a/rider.json", R"({"name": "Rider", "parameters": [], "layers": []})");
  }
  // Undoes SetUp() so that the static state does not reach the next test. The directory goes
  // before the assets are cleared, so the cleared state cannot be filled again from this test's
  // catalogue.
  void TearDown() override {
    ResourceCollector::ResetForTests();
    SetTable<MotorcycleTemplate>({});
    SetTable<WeaponTemplate>({});
    ConfigManager::sInitialized = false;
    packaged_.reset();
    engine::Assets::Clear();
    EngineFixture::TearDown();
  }
  void Write(const std::string& path, std::string_view text) { packaged_->Write(path, text); }
  // Fits the .prefab entries alone; the animators in the catalogue have no suffix, so their
  // addresses are put together by hand.
  static std::string Address(const std::string& name) { return kMoved + name + ".prefab"; }

  // Optional so that the directory's life runs from SetUp() to TearDown() and can end before the
  // base class is torn down.
  std::optional<testing_support::TempPackagedDir> packaged_;
};

// 2 motorcycle models (one shared), 2 weapon models (the placeholder shared), the rider, 1 animator,
// the treasure box and the two labels' own marks.
constexpr int kDirectAndLabelMarks = 2 + 2 + 1 + 1 + 1 + 2;

// Follows one whole run frame by frame: the counter falls by nine at the start, stands at -3 once
// the labels have answered, and is back at 0 when their assets are in.
TEST_F(ResourceCollectorTest, PreloadsEveryModelOnceAndCountsToCompletion) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Motor/moto_missing");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Effect/ITO/broken.prefab' c");
  // This warning and the next come from the lookups further down, with an empty weapon path and
  // with an effect address, and not from the loading itself.
  testing_support::ExpectLog(engine::LogLevel::Warning, "ResourceCollector: weapon '' was never preloaded");
  testing_support::ExpectLog(engine::LogLevel::Warning, "ResourceCollector: effect 'Assets/Game/Resources_moved/Effec");
  EXPECT_FALSE(ResourceCollector::IsLoadAllComplete());  // the counter is 0, but nothing has started
  ResourceCollector::CollectOnSplash();
  // Every mark is taken within the call itself, before a single load can finish, so the counter
  // cannot touch 0 halfway through the start.
  EXPECT_EQ(ResourceCollector::loadOKCounter(), -kDirectAndLabelMarks);
  EXPECT_FALSE(ResourceCollector::IsLoadAllComplete());
  // Keys are in before their loads finish, with no object yet.
  EXPECT_EQ(ResourceCollector::GetMotor("Entities/Motor/moto_a"), nullptr);

  Frames(1);  // the direct loads and both label queries; the labels' 3 template assets start
  // Nine marks come back and three new ones are taken: -9 + 9 - 3 = -3. The three are levelup,
  // broken and crown; the labelled animator is left out by its kind.
  EXPECT_EQ(ResourceCollector::loadOKCounter(), -3);
  EXPECT_FALSE(ResourceCollector::IsLoadAllComplete());
  Frames(1);
  // The load of broken.prefab fails and still gives its mark back, otherwise the counter would
  // stay at -1.
  EXPECT_EQ(ResourceCollector::loadOKCounter(), 0);
  EXPECT_TRUE(ResourceCollector::IsLoadAllComplete());

  ASSERT_NE(ResourceCollector::GetMotor("Entities/Motor/moto_a"), nullptr);
  EXPECT_EQ(ResourceCollector::GetMotor("Entities/Motor/moto_a")->name(), "moto_a");
  EXPECT_EQ(ResourceCollector::GetMotor("Entities/Motor/moto_missing"), nullptr);  // failed, still counted
  ASSERT_NE(ResourceCollector::GetWeapon("Entities/Dress/Weapon/shoes"), nullptr);
  EXPECT_EQ(ResourceCollector::GetWeapon("Entities/Dress/Weapon/shoes")->name(), "shoes");
  EXPECT_NE(ResourceCollector::GetWeapon("Entities/Dress/Weapon/bat"), nullptr);
  // The empty path is not a key of its own; weapons without a model are found under the path of
  // the shoes.
  EXPECT_EQ(ResourceCollector::GetWeapon(""), nullptr);
  EXPECT_NE(ResourceCollector::GetAnimator("Anim/rider"), nullptr);
  ASSERT_NE(ResourceCollector::GetDriver(), nullptr);
  EXPECT_EQ(ResourceCollector::GetDriver()->name(), "player");
  ASSERT_NE(ResourceCollector::GetTreasure(), nullptr);
  EXPECT_EQ(ResourceCollector::GetTreasure()->name(), "treasure");
  EXPECT_NE(ResourceCollector::GetITOEffect(Address("Effect/ITO/levelup")), nullptr);
  EXPECT_EQ(ResourceCollector::GetITOEffect(Address("Effect/ITO/broken")), nullptr);
  EXPECT_EQ(ResourceCollector::GetITOEffect(kMoved + std::string("Effect/ITO/anim")), nullptr);  // not a template
  EXPECT_NE(ResourceCollector::GetTemplate(Address("Entities/Information/crown")), nullptr);

  // A second call starts nothing and changes nothing.
  auto motor = ResourceCollector::GetMotor("Entities/Motor/moto_a");
  ResourceCollector::CollectOnSplash();
  EXPECT_EQ(ResourceCollector::loadOKCounter(), 0);
  EXPECT_TRUE(ResourceCollector::IsLoadAllComplete());
  // Two frames are as long as the first run took, so loads wrongly started by the second call
  // would have shown up by now.
  Frames(2);
  EXPECT_EQ(ResourceCollector::loadOKCounter(), 0);
  // The same object comes back, so the model was not loaded a second time.
  EXPECT_EQ(ResourceCollector::GetMotor("Entities/Motor/moto_a"), motor);
}

// Whatever order loads finish in, the counter reaches 0 exactly when the last one has.
TEST_F(ResourceCollectorTest, CompletionInAnyOrderTurnsCompleteOnlyAtTheLastLoad) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Effect/ITO/broken.prefab' c");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Motor/moto_missing");
  // The seed decides both how many direct loads finish early and the order of all the others. A
  // fixed list keeps a failure repeatable, and SCOPED_TRACE names the seed in its message.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    ResourceCollector::ResetForTests();
    // Holding must be on before the collection starts; from then on a load finishes when the test
    // says so and not with the frames.
    ResourceCollector::HoldLoadsForTests(true);
    ResourceCollector::CollectOnSplash();
    const std::size_t direct = ResourceCollector::HeldLoadCountForTests();
    // The two label marks are queries and not held loads, so 9 - 2 = 7 are waiting.
    EXPECT_EQ(direct, static_cast<std::size_t>(kDirectAndLabelMarks - 2));
    std::mt19937 random(seed);
    // Some direct loads (0 to all) finish before the label queries have answered: the labels' own
    // marks keep it open.
    const std::size_t early = seed % (direct + 1);
    for (std::size_t i = 0; i < early; ++i)
      ResourceCollector::FinishHeldLoadForTests(random() % ResourceCollector::HeldLoadCountForTests());
    // Holds even for seed 7, where 7 % 8 = 7 finishes every direct load: the marks of the two
    // labels leave the counter at -2. Seed 8 gives 0 and finishes none early.
    EXPECT_FALSE(ResourceCollector::IsLoadAllComplete());
    Frames(1);  // the label queries answer and start their assets' loads
    // The labels add three template loads to those left over. With seed 3, three are done early
    // and 7 - 3 + 3 = 7 wait.
    EXPECT_EQ(ResourceCollector::HeldLoadCountForTests(), direct - early + 3);
    while (ResourceCollector::HeldLoadCountForTests() > 0) {
      // Checked before each finish, so the last pass sees exactly one load open and the counter
      // still below 0.
      EXPECT_FALSE(ResourceCollector::IsLoadAllComplete());
      EXPECT_LT(ResourceCollector::loadOKCounter(), 0);
      ResourceCollector::FinishHeldLoadForTests(random() % ResourceCollector::HeldLoadCountForTests());
    }
    EXPECT_EQ(ResourceCollector::loadOKCounter(), 0);
    EXPECT_TRUE(ResourceCollector::IsLoadAllComplete());
    EXPECT_NE(ResourceCollector::GetITOEffect(Address("Effect/ITO/levelup")), nullptr);
    EXPECT_NE(ResourceCollector::GetWeapon("Entities/Dress/Weapon/shoes"), nullptr);
  }
}

// A label gives its own mark back even when it lists nothing, so an empty label can neither block
// completion nor push the counter above 0.
TEST_F(ResourceCollectorTest, ALabelWithoutAssetsCountsOneBeginAndOneCompletion) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Motor/moto_missing");
  // The same catalogue without any labels.
  std::string unlabelled(kCatalog);
  // Cuts the label text out of the raw JSON, so the entries themselves stay in the catalogue and
  // merely lose their labels. The inner loop repeats because ito_effect occurs three times.
  for (const char* label : {R"(, "labels": ["ito_effect"])", R"(, "labels": ["default"])"})
    for (auto at = unlabelled.find(label); at != std::string::npos; at = unlabelled.find(label))
      unlabelled.erase(at, std::string_view(label).size());
  Write("catalog.json", unlabelled);
  // The assets are cleared after the rewrite so that the new catalogue is the one in use.
  engine::Assets::Clear();
  ResourceCollector::HoldLoadsForTests(true);
  ResourceCollector::CollectOnSplash();
  // Still nine marks: at this point it is not yet known that the labels are empty.
  EXPECT_EQ(ResourceCollector::loadOKCounter(), -kDirectAndLabelMarks);
  Frames(1);
  // Both queries have answered and begun nothing, so the counter goes from -9 to -7 and the seven
  // held direct loads remain.
  EXPECT_EQ(ResourceCollector::loadOKCounter(), -(kDirectAndLabelMarks - 2));  // both labels done, no asset
  EXPECT_EQ(ResourceCollector::HeldLoadCountForTests(), static_cast<std::size_t>(kDirectAndLabelMarks - 2));
  while (ResourceCollector::HeldLoadCountForTests() > 0) ResourceCollector::FinishHeldLoadForTests(0);
  EXPECT_TRUE(ResourceCollector::IsLoadAllComplete());
}

// The start-up gate waits for preloading, so a label whose query fails must still count as done.
TEST_F(ResourceCollectorTest, AFailedLabelQueryCountsAsDoneAndIsLogged) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Motor/moto_missing");
  testing_support::ExpectLog(engine::LogLevel::Error, "ResourceCollector: the query for label 'ito_effect' failed: ca");
  testing_support::ExpectLog(engine::LogLevel::Warning, "ResourceCollector: effect 'Assets/Game/Resources_moved/Effec");
  // Throws for one label and passes the other on to the real query, which shows that a failure
  // stays with its own label.
  ResourceCollector::SetLabelQueryForTests([](std::string_view label, std::string_view kind) {
    if (label == "ito_effect") throw std::runtime_error("catalogue unreadable");
    return engine::Assets::WithLabel(label, kind);
  });
  ResourceCollector::CollectOnSplash();
  Frames(3);
  EXPECT_TRUE(ResourceCollector::IsLoadAllComplete());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "label 'ito_effect' failed: catalogue unreadable"));
  // With its query failed, levelup was never begun, although its file is there and would load.
  EXPECT_EQ(ResourceCollector::GetITOEffect(Address("Effect/ITO/levelup")), nullptr);
  EXPECT_NE(ResourceCollector::GetTemplate(Address("Entities/Information/crown")), nullptr);
}

TEST_F(ResourceCollectorTest, AnUnreadableCatalogueStillCompletes) {
  testing_support::ExpectLog(engine::LogLevel::Error, "couldn't be read: it is not a JSON list");
  // One message for each of the seven direct loads: without a catalogue no address resolves, so
  // all of them fail.
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Motor/moto_a.prefa");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Motor/moto_missing");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Dress/Weapon/shoes");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Dress/Weapon/bat.p");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Player/player.pref");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Anim/rider' couldn't be loa");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/MapElement/Treasur");
  // Cut off in the middle of an entry, so the text does not parse as JSON.
  Write("catalog.json", "[{\"address\": ");
  engine::Assets::Clear();
  ResourceCollector::CollectOnSplash();
  Frames(3);
  // Seven failed loads and two labels without a result still add up to completion, so a start that
  // waits for it is not held up for good.
  EXPECT_TRUE(ResourceCollector::IsLoadAllComplete());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "couldn't be read"));
  EXPECT_EQ(ResourceCollector::GetMotor("Entities/Motor/moto_a"), nullptr);
}

TEST_F(ResourceCollectorTest, LoadsStartedBeforeAResetAreIgnored) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Assets/Game/Resources_moved/Entities/Motor/moto_missing");
  ResourceCollector::CollectOnSplash();
  // Resets before any frame has run, so all the loads just begun are still on their way and finish
  // into a collector that no longer knows them.
  ResourceCollector::ResetForTests();
  Frames(3);
  // Late completions that were still counted would lift the fresh counter above 0, and later runs
  // would then reach 0 too early.
  EXPECT_EQ(ResourceCollector::loadOKCounter(), 0);
  EXPECT_FALSE(ResourceCollector::IsLoadAllComplete());
  EXPECT_EQ(ResourceCollector::GetDriver(), nullptr);
}

}  // namespace
}  // namespace halvik
