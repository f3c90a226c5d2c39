#pragma once
// A boss fight scene: the motorcycle fixture's road and vehicles, plus a packaged folder that shows the
// shipped content with a small boss template ("Entities/Boss/boss_fixture"), a rocket pickup and a heal
// pack of our own laid over it, so the tests do not depend on the shipped boss content. A four-phase
// boss row of our own (maxHP 1000) drives the boss; BossProbe opens the boss's fields to the tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/world_tables.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "motorcycle_fixture.h"
#include "world/boss.h"

namespace halvik {

// A plain boss whose fields the tests read and set.
class BossProbe final : public Boss {
 public:
  using Boss::bossATKMul;
  using Boss::followLerp;
  using Boss::followTargetX;
  using Boss::hostVelocityZ;
  using Boss::isBossFirstNeatHost;
  using Boss::isNearHost;
  using Boss::isNeedNearHost;
  using Boss::keepDistance;
  using Boss::mHP;
  using Boss::mVelocity;
  using Boss::nearHostTimer;
  using Boss::nextWeaponGenerateZ;
  using Boss::target;
  using Boss::triggerEffect;

  // Sets the row and runs Init, as creation does.
  void Setup(const BossTemplate& row) {
    mTemplate = &row;
    Init();
  }
};

class BossFixture : public MotorcycleFixture {
 protected:
  static constexpr const char* kBossTemplate = "Entities/Boss/boss_fixture";

  void SetUp() override {
    MotorcycleFixture::SetUp();
    LayOverContent();
    for (int i = 0; i < 4; ++i) {
      auto row = std::make_unique<BossAttributeTemplate>();
      row->key = "test_boss_" + std::to_string(i + 1);
      row->ATK = 10 * (i + 1);
      row->attackCD = 3;
      row->attackMinComb = 2;
      row->attackMaxComb = 4;
      row->attackCombInterval = 0.3f;
      // Far enough that nothing drops unless a test asks for it.
      row->generateRocketInterval = 1000;
      row->keepDistance = 10;
      row->xueBaoHealPercentage = 0.3f;
      row->generateXueBaoPercentage = 0;
      row->generateXueBaoInterval = 20;
      row->nearInterval = 2;
      row->nearDuration = 1;
      phases.push_back(std::move(row));
    }
    bossRow.key = "test_boss";
    bossRow.type = BossType::car;
    bossRow.prefabPath = kBossTemplate;
    bossRow.driveHeight = 1;
    bossRow.halfRoadWidth = 3;
    bossRow.maxHP = 1000;
    bossRow.rocketDamagePercentage = 0.125f;
    for (const auto& row : phases) bossRow.attributeList.push_back(row.get());
    bossRow.attribute = bossRow.attributeList.front();
  }
  void TearDown() override {
    engine::App::SetPackagedDir(previous_);
    engine::Assets::Clear();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    MotorcycleFixture::TearDown();
  }

  // The boss on the fixture template, set up from `row` (the fixture's row by default).
  BossProbe& MakeBoss(const BossTemplate* row = nullptr) {
    auto original = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(kBossTemplate));
    EXPECT_TRUE(original);
    engine::Node& go = engine::Templates::Instantiate(*original);
    auto& boss = go.Add<BossProbe>();
    boss.Setup(row ? *row : bossRow);
    return boss;
  }

  // Every node of the scene named `name`, outside the boss.
  std::vector<engine::Node*> Placed(const std::string& name) const {
    std::vector<engine::Node*> found;
    for (const auto& node : scene->roots())
      if (node->name() == name && !node->destroyPending()) found.push_back(node.get());
    return found;
  }

  std::vector<std::unique_ptr<BossAttributeTemplate>> phases;
  BossTemplate bossRow;

 private:
  // A private packaged folder: every entry of the shipped one linked in, and a catalogue of the shipped
  // entries with our templates in place of any shipped ones of the same address.
  void LayOverContent() {
    previous_ = engine::App::PackagedDir();
    // One folder per test: ctest runs the tests in parallel processes.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("halvik-boss-" + std::string(test->test_suite_name()) + "-" + test->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "bossfixture");
    for (const auto& entry : std::filesystem::directory_iterator(previous_))
      if (entry.path().filename() != "catalog.json")
        std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), root_ / entry.path().filename());

    const std::pair<const char*, const char*> templates[] = {
        {kBossTemplate, R"({"name": "boss_fixture",
          "children": [
            {"name": "attackTarget", "position": [0, 1.5, 0]},
            {"name": "flyTextTarget", "position": [0, 3, 0]},
            {"name": "trail", "position": [0, 0.5, -1]},
            {"name": "body",
             "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"},
                            {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.2, 0.4, 0.9, 1]}}],
             "children": [
               {"name": "cannon", "position": [0, 1, 0],
                "components": [{"type": "MeshFilter", "mesh": "primitive:Cylinder"},
                               {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [0.5, 0.5, 0.5, 1]}}],
                "children": [{"name": "lunch", "position": [0, 0, 1]}]}]},
            {"name": "wheel"},
            {"name": "hidden", "active": false,
             "components": [{"type": "MeshFilter", "mesh": "primitive:Cube"},
                            {"type": "MeshRenderer", "material": {"shader": "Standard", "color": [1, 1, 1, 1]}}]}]})"},
        {Boss::kRocketPickup, R"({"name": "rocket",
          "children": [{"name": "weaponRocket", "children": [{"name": "warhead", "children": [{"name": "smoke"}]}]}]})"},
        {Boss::kHealPack, R"({"name": "XueBao"})"},
    };
    std::set<std::string> ours;
    engine::Json catalog = engine::Json::array();
    for (const auto& [name, text] : templates) {
      const std::string file = "bossfixture/" + std::string(name).substr(std::string(name).rfind('/') + 1) + ".json";
      std::ofstream(root_ / file) << text;
      ours.insert(HalvikUtils::GetTemplateAddress(name));
      catalog.push_back({{"address", HalvikUtils::GetTemplateAddress(name)}, {"path", file}, {"kind", "template"}});
    }
    std::ifstream shippedFile(previous_ / "catalog.json");
    const engine::Json shipped = engine::Json::parse(shippedFile);
    for (const engine::Json& entry : shipped)
      if (!ours.count(entry.value("address", std::string()))) catalog.push_back(entry);
    std::ofstream(root_ / "catalog.json") << catalog.dump();
    engine::App::SetPackagedDir(root_);
    engine::Assets::Clear();
  }

  std::filesystem::path previous_, root_;
};

}  // namespace halvik
