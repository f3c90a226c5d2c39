// The assets the start-up preload asks for, taken from the shipped tables in every language: each is in
// the catalogue with the kind and label the preload queries, loads, and instantiates without a logged
// warning or error; the node names the race looks up are present.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/config_manager.h"
#include "data/config_tables.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/fx/particle_system.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/renderer.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "support/engine_fixture.h"

namespace halvik {

namespace {

using halvik::HalvikUtils;

// Takes asset names from the config tables and a few fixed lists, then loads each through the
// engine as the game would. Most tests collect distinct names and pass them to ExpectTemplate,
// which checks the catalogue entry, makes one copy, runs it for two frames and fails on any
// message logged at warning or error level. A callback then looks for the nodes or components that
// are needed. The language hook, the tables and the asset cache are process-wide, so the fixture
// sets them before each test and restores them afterwards.
const std::vector<std::string> kLanguages = {"english", "arabic", "chinese", "chinesetraditional", "farsi", "french",
                                             "german", "japanese", "korean", "portuguese", "russian"};

// Effects played by a fixed name rather than one a table gives.
const std::vector<std::string> kNamedEffects = {"baozha", "pengzhuang01", "suduxian", "victory", "levelup",
                                                "wudi", "shieldrotating", "shieldbroken", "SmokeDarkSoftTrail",
                                                "saoshedandao"};

const std::vector<std::string> kInformation = {"Entities/Information/warning", "Entities/Information/crown",
                                               "Entities/Information/emoji", "Entities/Information/revenged"};

// Keeps names in first-seen order and drops empty ones, since a table row may leave an effect or
// prefab blank. Adding "a", "" and "a" leaves just "a".
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

class PreloadAssets : public testing_support::EngineFixture {
 protected:
  // The base fixture comes up first, then the assets are cleared, then English is chosen. Tests
  // that never switch language therefore read the English tables.
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Assets::Clear();
    UseLanguage("english");
  }
  // Undoes SetUp in reverse, with the base fixture last. The hook is static and would otherwise
  // outlive this fixture and force its language on later tests in the same program.
  void TearDown() override {
    ConfigManager::onLanguageConvert = nullptr;
    ConfigManager::Reset();
    engine::Assets::Clear();
    EngineFixture::TearDown();
  }

  static void UseLanguage(const std::string& language) {
    // The hook ignores the language it is asked about and returns this one. It captures the string
    // by value because it is called long after this function has returned. It is set before Reset
    // so that tables read from then on see the new language.
    ConfigManager::onLanguageConvert = [language](const std::string&) { return language; };
    ConfigManager::Reset();
  }

  // The catalogue entry at `address` has `kind` and, when given, carries `label`.
  static void ExpectEntry(const std::string& address, const std::string& kind, const std::string& label) {
    const engine::AssetLocation* location = engine::Assets::Locate(address);
    // A failed ASSERT leaves only this helper, not its caller, so ExpectTemplate still goes on to
    // its own load check. It also keeps the next lines from reading through a null location.
    ASSERT_NE(location, nullptr) << "no catalogue entry " << address;
    EXPECT_EQ(location->kind, kind) << address;
    // An empty label means that no label is required, as for vehicles, weapons and the rider.
    if (!label.empty()) {
      EXPECT_NE(std::find(location->labels.begin(), location->labels.end(), label), location->labels.end())
          << address << " lacks the label " << label;
    }
  }

  // Checks the entry of a template name, loads it, makes one copy and hands it to `check`.
  void ExpectTemplate(const std::string& name, const std::string& label,
                      const std::function<void(engine::Node&)>& check = {}) {
    // The trace puts the template name on every failure below, including those raised inside the
    // callback.
    SCOPED_TRACE(name);
    std::string address = HalvikUtils::GetTemplateAddress(name);
    ExpectEntry(address, "template", label);
    // Capturing starts before the load, so messages from loading, instantiating and the first two
    // frames all count. The lines are read before the callback and Destroy run, so later messages
    // are not reported here.
    engine::LogCapture capture;
    auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(address);
    ASSERT_NE(tmpl, nullptr) << address << " does not load";
    engine::Node& copy = engine::Templates::Instantiate(*tmpl);
    Frames(2);
    for (const auto& line : capture.Lines(engine::LogLevel::Error)) ADD_FAILURE() << "logged error: " << line;
    for (const auto& line : capture.Lines(engine::LogLevel::Warning)) ADD_FAILURE() << "logged warning: " << line;
    // An empty std::function tests false, so callers without extra checks can leave the argument
    // out.
    if (check) check(copy);
    engine::Destroy(copy);
    Frames(1);
  }

  // Uses EXPECT rather than ASSERT so that one run lists every missing path. Paths are relative to
  // the given root.
  static void ExpectNodes(const engine::Node& root, const std::vector<std::string>& paths) {
    for (const auto& path : paths) EXPECT_NE(root.Find(path), nullptr) << root.name() << " has no node " << path;
  }
};

TEST_F(PreloadAssets, VehiclesCarryTheNodesTheRaceFinds) {
  std::set<std::string> done;
  for (const MotorcycleTemplate* row : MotorcycleTemplate::Lis()) {
    // insert reports false for a path already seen, so a prefab shared by several rows is built
    // once, and the callback uses the type of the first of those rows.
    if (!done.insert(row->prefabPath).second) continue;
    ExpectTemplate(row->prefabPath, "", [row](engine::Node& vehicle) {
      ExpectNodes(vehicle, {"chassis/body", "frontwheel", "rearwheel", "accelerate"});
      if (row->type == VehicleType::kart) ExpectNodes(vehicle, {"frontwheel_R", "rearwheel_R"});
      // The feet end the animated legs; the race finds them by name anywhere below the vehicle.
      if (row->type == VehicleType::horse) {
        // These names are searched at any depth, unlike the exact paths given to ExpectNodes, so
        // the legs' bone hierarchy may change as long as the names stay.
        for (const char* foot : {"frontFeet_L", "frontFeet_R", "rearFeet_L", "rearFeet_R"})
          EXPECT_NE(HalvikUtils::FindNodeInAllChildren(&vehicle, foot), nullptr) << "no " << foot;
      }
      const engine::Node* accelerate = vehicle.Find("accelerate");
      // Stops the callback before ChildCount is called on a null node. Only the lambda returns;
      // the loop goes on with the next vehicle.
      ASSERT_NE(accelerate, nullptr);
      EXPECT_GT(accelerate->ChildCount(), 0) << "no rush-effect mount";
    });
  }
  // Without this, an empty table would skip the loop and the test would pass having checked
  // nothing.
  EXPECT_FALSE(done.empty());
}

TEST_F(PreloadAssets, WeaponsAndThePlaceholderLoad) {
  std::vector<std::string> paths;
  for (const WeaponTemplate* row : WeaponTemplate::Lis())
    AddOnce(paths, row->prefabPath.empty() ? "Entities/Dress/Weapon/shoes" : row->prefabPath);
  // Adds the placeholder even when no row has an empty path. If the loop already added it, AddOnce
  // leaves the list unchanged.
  AddOnce(paths, "Entities/Dress/Weapon/shoes");
  for (const auto& path : paths) {
    // Looks for a gun row that uses this path, since several weapons may share one prefab. A
    // single gun row among them is enough to require the muzzle node. Only whether the pointer is
    // null matters, not which row was found.
    const WeaponTemplate* gun = nullptr;
    for (const WeaponTemplate* row : WeaponTemplate::Lis())
      if (row->prefabPath == path && row->type == WeaponType::gun) gun = row;
    ExpectTemplate(path, "", [gun](engine::Node& weapon) {
      // A gun's muzzle: the flash restarted on each shot and the point its tracer leaves from.
      if (gun) ExpectNodes(weapon, {"fire/saoshe"});
    });
  }
}

TEST_F(PreloadAssets, RiderAndTreasureBox) {
  ExpectTemplate("Entities/Player/player", "", [](engine::Node& rider) {
    // The mesh and pelvis must sit at these exact paths, while the mounts below may be anywhere
    // under the rider.
    ExpectNodes(rider, {"SkinMesh", "Bip001/Bip001 Pelvis"});
    for (const char* mount : {"Hat", "weaponL", "weaponR", "weaponGunL", "weaponGunR", "weaponRocket"})
      EXPECT_NE(HalvikUtils::FindNodeInAllChildren(&rider, mount), nullptr) << "no " << mount;
    EXPECT_NE(rider.Get<engine::Animator>(), nullptr);
  });
  ExpectTemplate("Entities/MapElement/Treasure/Treasure", "", [](engine::Node& treasure) {
    ExpectNodes(treasure, {"warheadRoot/warheadRotate", "gunsight", "box"});
  });
}

// Loads the rider template once and makes a fresh copy for each distinct controller, so no
// animation state carries over from one controller to the next.
TEST_F(PreloadAssets, RiderControllersPlayOnTheRider) {
  auto rider = engine::Assets::Load<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress("Entities/Player/player"));
  ASSERT_NE(rider, nullptr);
  std::set<std::string> done;
  for (const MotorcycleTemplate* row : MotorcycleTemplate::Lis()) {
    if (!done.insert(row->animatorPath).second) continue;
    SCOPED_TRACE(row->animatorPath);
    std::string address = HalvikUtils::GetMovedAddress(row->animatorPath);
    ExpectEntry(address, "animator", "");
    auto controller = engine::Assets::Load<engine::AnimatorController>(address);
    ASSERT_NE(controller, nullptr) << address << " does not load";
    // front() on an empty vector is undefined, so the layers are checked before the first one is
    // taken.
    ASSERT_FALSE(controller->layers().empty());
    const engine::AnimatorLayer& layer = controller->layers().front();
    // The required states are these four plus the key of every weapon motion row, so a new row in
    // that table also needs a state in every rider controller.
    std::vector<std::string> states = {"drive", "hurt", "rocket_attack_start", "rocket_attack"};
    for (const WeaponMotionTemplate* motion : WeaponMotionTemplate::Lis()) states.push_back(motion->key);
    for (const auto& state : states)
      EXPECT_GE(layer.FindState(engine::Animator::StringToHash(state)), 0) << "no state " << state;
    // defaultState is an index into the layer's states, cast because vectors are indexed by an
    // unsigned type.
    EXPECT_EQ(layer.states[static_cast<std::size_t>(layer.defaultState)].name, "drive");
    for (const char* parameter : {"SpeedValue", "TurnValue", "Running", "AniMirror", "Shooting"})
      EXPECT_GE(controller->FindParameter(engine::Animator::StringToHash(parameter)), 0) << "no " << parameter;

    engine::Node& copy = engine::Templates::Instantiate(*rider);
    // Checks the bones before anything plays, so a mismatch between controller and rider is
    // reported by path.
    for (const auto& path : controller->animatedPaths())
      EXPECT_NE(copy.Find(path), nullptr) << "the rider has no bone " << path;
    // Starts after the copy is made, so only messages from setting, playing and running the
    // controller are counted.
    engine::LogCapture capture;
    auto* animator = copy.Get<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    animator->SetController(controller);
    // Plays the first motion row as a sample attack, which needs the motion table to have at least
    // one row.
    animator->Play(WeaponMotionTemplate::Lis().front()->key);
    // The attack and its transition back to drive must both finish within these 90 frames. A
    // longer first motion would need more frames here.
    Frames(90);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("drive")) << "an attack does not return to drive";
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning) + capture.Count(engine::LogLevel::Error), 0);
    engine::Destroy(copy);
    Frames(1);
  }
}

TEST_F(PreloadAssets, EffectsTheTablesNameAreLabelledForThePreload) {
  std::vector<std::string> names;
  for (const MotorcycleTemplate* row : MotorcycleTemplate::Lis()) {
    AddOnce(names, row->trailEffect);
    AddOnce(names, row->accelerateEffect);
    // Vehicles of this capacity need a second effect: "x" adds both "x" and "x_acc". The empty
    // check matters because a blank name would otherwise become "_acc", which AddOnce would
    // accept.
    if (row->capacity == MotorCapacity::acc && !row->accelerateEffect.empty())
      AddOnce(names, row->accelerateEffect + "_acc");
  }
  for (const WeaponTemplate* row : WeaponTemplate::Lis()) {
    AddOnce(names, row->attackEffect);
    AddOnce(names, row->hitEffect);
  }
  for (const ThemeTemplate* row : ThemeTemplate::Lis()) AddOnce(names, row->defaultTireEffect);
  for (const BossAttributeTemplate* row : BossAttributeTemplate::Lis()) AddOnce(names, row->triggerEffect);
  for (const auto& name : kNamedEffects) AddOnce(names, name);
  // Loading starts only after all the sources are merged, so an effect named by several tables is
  // built once.
  for (const auto& name : names) {
    ExpectTemplate("Effect/ITO/" + name, "ito_effect",
                   [](engine::Node& effect) { EXPECT_NE(effect.GetInChildren<engine::ParticleSystem>(true), nullptr) << "no particle system"; });
  }
}

TEST_F(PreloadAssets, DefaultTemplatesIncludeHatsMarkersAndTheBadgeOfEveryLanguage) {
  for (const auto& name : kInformation) ExpectTemplate(name, "default");
  // Hats are checked before the loop below switches language, so their rows are not held across a
  // table reset.
  for (const HatTemplate* row : HatTemplate::Lis()) ExpectTemplate(row->prefabPath, "default");
  for (const auto& language : kLanguages) {
    SCOPED_TRACE(language);
    UseLanguage(language);
    // The text of this string is itself a template name and may differ by language, so it is
    // looked up again after each switch.
    const StringTemplate* badge = StringTemplate::Tem("@23005");
    ASSERT_NE(badge, nullptr);
    ASSERT_FALSE(badge->text.empty());
    ExpectTemplate(badge->text, "default", [](engine::Node& node) {
      EXPECT_NE(node.GetInChildren<engine::MeshRenderer>(true), nullptr);
    });
  }
}

// Every string table shipped is one of the languages above, so a new one is checked too.
TEST_F(PreloadAssets, EveryShippedStringTableIsCovered) {
  // Holds the file stem expected for each language. A set is used so that languages sharing one
  // table would count once.
  std::set<std::string> covered;
  for (const auto& language : kLanguages) covered.insert(ConfigManager::ResourceName("StringTemplate", language));
  std::filesystem::path resources = engine::App::PackagedDir() / "resources";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(resources)) {
    std::string stem = entry.path().stem().string();
    // rfind with position 0 matches only at the start of the stem, which makes it a prefix test.
    if (entry.path().extension() != ".txt" || stem.rfind("StringTemplate", 0) != 0) continue;
    ++files;
    EXPECT_TRUE(covered.count(stem)) << stem << " is not checked";
  }
  // The loop catches a table with no listed language; equal counts catch the reverse. With 11
  // expected stems and 10 files, each file may be covered and the test still fails here.
  EXPECT_EQ(files, static_cast<int>(covered.size()));
}

// The preload loads everything these labels carry, not only what the tables name.
TEST_F(PreloadAssets, EverythingLabelledForThePreloadLoads) {
  for (const char* label : {"ito_effect", "default"}) {
    // Asks by label and kind, so an asset that carries the label but is not a template is left
    // out.
    auto locations = engine::Assets::WithLabel(label, "template");
    EXPECT_FALSE(locations.empty()) << label;
    for (const auto& location : locations) {
      SCOPED_TRACE(location.address);
      engine::LogCapture capture;
      auto tmpl = engine::Assets::Load<engine::ObjectTemplate>(location.address);
      ASSERT_NE(tmpl, nullptr);
      engine::Node& copy = engine::Templates::Instantiate(*tmpl);
      // Counts errors only, and no frames run before it, so this covers loading and instantiating.
      // Names from the tables get the stricter check in ExpectTemplate.
      EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
      engine::Destroy(copy);
    }
  }
}

}  // namespace

}  // namespace halvik
