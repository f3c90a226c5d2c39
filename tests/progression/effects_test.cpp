/*
 * Covers particle effects and the GameManager helpers that start them, in three groups. The first
 * drives ParticleSystemTarget by calling OnUpdate() directly, so one pull step can be held against
 * its formula with no other motion mixed in. The second runs the fly, flash and finger helpers in
 * a scene, where effects load asynchronously and show up a frame after the call. The third
 * preloads an effect from a temporary packaged folder and plays it by name. Frames step 1/60 s,
 * which the timing checks turn into seconds, and Ref handles tell when a node has been destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/config_cells.h"
#include "data/config_manager.h"
#include "data/equipment_tables.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/fx/particle_system.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "framework/token_box.h"
#include "progression/game_manager.h"
#include "progression/particle_system_target.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace halvik {

namespace {

class EffectsTest : public testing_support::EngineFixture {};

// Age is startLifetime minus remainingLifetime, so the first particle is 2 s old and the second 0.
// The pull grows with age: the old one is already on the target at x = 10, the new one has not
// moved.
TEST_F(EffectsTest, OldParticlesSitOnTheTargetYoungOnesDrift) {
  engine::Node& fx = engine::Node::Create("fx");
  auto& ps = fx.Add<engine::ParticleSystem>();
  ps.SetSimulationSpace(engine::SimulationSpace::World);
  auto& pull = fx.Add<ParticleSystemTarget>();
  engine::Node& target = engine::Node::Create("target");
  target.SetPosition(engine::Vector3(10, 0, 0));
  pull.Target = &target;
  ps.Play();
  engine::Particle old;
  old.startLifetime = 5;
  old.remainingLifetime = 3;  // two seconds old
  engine::Particle young;
  young.startLifetime = 5;
  young.remainingLifetime = 5;
  young.position = engine::Vector3(0, 4, 0);
  ps.SetParticles({old, young});
  pull.OnUpdate();
  ASSERT_EQ(ps.particles().size(), 2u);
  EXPECT_NEAR(ps.particles()[0].position.x, 10, 1e-4);
  EXPECT_NEAR(ps.particles()[1].position.x, 0, 1e-4);  // age 0: t = 0
  EXPECT_NEAR(ps.particles()[1].position.y, 4, 1e-4);

  // A null target has to be tolerated, and the step then leaves the particles where they are.
  pull.Target = nullptr;
  ps.SetParticles({young});
  pull.OnUpdate();
  EXPECT_NEAR(ps.particles()[0].position.y, 4, 1e-4);
}

// One pull step from (2, 0, 0) toward a target at (10, 0, 0): the particle lands at 2 + 8 t.
struct PullCase {
  // Becomes the suffix of the test's name, so GoogleTest needs it unique and made of letters,
  // digits and underscores.
  const char* name;
  // Seconds lived; the test turns it into remainingLifetime = 3 - age.
  float age;
  float speed;
  float smoothness;
  float t;  // the fraction of the remaining distance covered in the step
};
// GoogleTest picks up this overload when it prints a parameter; without it a failure would show
// the struct as raw bytes.
void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam() to a fixture that already derives from Test.
class PullCaseTest : public EffectsTest, public ::testing::WithParamInterface<PullCase> {};

// Places one particle of known age, runs a single step and compares. For halfSpeedAgeSquared t is
// 0.125, so x goes from 2 to 2 + 8 * 0.125 = 3. y stays 0, as start and target share it.
TEST_P(PullCaseTest, ParticleCoversSpeedTimesAgeToTheSmoothnessOfItsDistance) {
  const PullCase& c = GetParam();
  engine::Node& fx = engine::Node::Create("fx");
  auto& ps = fx.Add<engine::ParticleSystem>();
  ps.SetSimulationSpace(engine::SimulationSpace::World);
  auto& pull = fx.Add<ParticleSystemTarget>();
  pull.Speed = c.speed;
  pull.SpeedSmoothness = c.smoothness;
  engine::Node& target = engine::Node::Create("target");
  target.SetPosition(engine::Vector3(10, 0, 0));
  pull.Target = &target;
  ps.Play();
  engine::Particle particle;
  particle.startLifetime = 3;
  particle.remainingLifetime = 3 - c.age;
  particle.position = engine::Vector3(2, 0, 0);
  ps.SetParticles({particle});
  pull.OnUpdate();
  ASSERT_EQ(ps.particles().size(), 1u);
  EXPECT_NEAR(ps.particles()[0].position.x, 2 + 8 * c.t, 1e-4);
  EXPECT_NEAR(ps.particles()[0].position.y, 0, 1e-4);
}

// The cases fit t = min(1, Speed * age^SpeedSmoothness). halfSpeedAgeSquared settles where the
// power goes: 0.5 * 0.5^2 is 0.125, while (0.5 * 0.5)^2 would be 0.0625. clampedAtOne reaches 4 *
// 0.5 = 2 and must stop on the target instead of flying past it.
INSTANTIATE_TEST_SUITE_P(Formula, PullCaseTest,
                         ::testing::Values(PullCase{"ageSquared", 0.5f, 1, 2, 0.25f},
                                           PullCase{"halfSpeed", 0.5f, 0.5f, 1, 0.25f},
                                           PullCase{"halfSpeedAgeSquared", 0.5f, 0.5f, 2, 0.125f},
                                           PullCase{"clampedAtOne", 0.5f, 4, 1, 1}),
                         [](const ::testing::TestParamInfo<PullCase>& testInfo) { return std::string(testInfo.param.name); });

// The effect sits at local (1, 0, 0) below a parent at the origin turned about z and scaled; the target
// is at world (4, 2, 0).
struct TargetFrameCase {
  const char* name;
  engine::SimulationSpace space;
  // Uniform on all three axes. The effect itself is left unscaled, so its lossy scale equals this
  // value.
  float parentScale;
  float parentTurnZ;  // degrees
  engine::Vector3 expected;
};
void PrintTo(const TargetFrameCase& c, std::ostream* os) { *os << c.name; }

class TargetFrameTest : public EffectsTest, public ::testing::WithParamInterface<TargetFrameCase> {};

// In local space the inverse transform divides the offset by the scale and the lossy scale
// multiplies it back, so the result is the world offset turned into the effect's axes. With scale
// 2 and a quarter turn the offset from (0, 2, 0) is (4, 0, 0), and the turn makes it (0, -4, 0).
TEST_P(TargetFrameTest, TargetIsInTheSimulationFrameTimesTheLossyScale) {
  const TargetFrameCase& c = GetParam();
  engine::Node& parent = engine::Node::Create("boss");
  parent.SetLocalScale(engine::Vector3(c.parentScale, c.parentScale, c.parentScale));
  parent.SetLocalEulerAngles(engine::Vector3(0, 0, c.parentTurnZ));
  engine::Node& fx = engine::Node::Create("fx", &parent);
  fx.SetLocalPosition(engine::Vector3(1, 0, 0));
  auto& ps = fx.Add<engine::ParticleSystem>();
  // Only custom space is given a node. The scaled parent shows that its frame is not applied to
  // the target: converting would give (2, 1, 0), times 2 (4, 2, 0), but (8, 4, 0) is expected.
  ps.SetSimulationSpace(c.space, c.space == engine::SimulationSpace::Custom ? &parent : nullptr);
  auto& pull = fx.Add<ParticleSystemTarget>();
  engine::Node& target = engine::Node::Create("target");
  target.SetPosition(engine::Vector3(4, 2, 0));
  pull.Target = &target;
  engine::Vector3 got = pull.ConvertToTargetPosition();
  EXPECT_NEAR(got.x, c.expected.x, 1e-4);
  EXPECT_NEAR(got.y, c.expected.y, 1e-4);
  EXPECT_NEAR(got.z, c.expected.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, TargetFrameTest,
    ::testing::Values(
        // Effect at world (1, 0, 0): the target is at local (3, 2, 0).
        TargetFrameCase{"localUnscaled", engine::SimulationSpace::Local, 1, 0, {3, 2, 0}},
        // Effect at world (2, 0, 0): local (1, 1, 0), times 2.
        TargetFrameCase{"localScaledByTwo", engine::SimulationSpace::Local, 2, 0, {2, 2, 0}},
        // Effect at world (0, 2, 0), turned a quarter: local (0, -2, 0), times 2.
        TargetFrameCase{"localTurnedAndScaledByTwo", engine::SimulationSpace::Local, 2, 90, {0, -4, 0}},
        // World and custom space keep the world position, still times the scale.
        TargetFrameCase{"worldScaledByTwo", engine::SimulationSpace::World, 2, 90, {8, 4, 0}},
        TargetFrameCase{"customScaledByTwo", engine::SimulationSpace::Custom, 2, 0, {8, 4, 0}}),
    [](const ::testing::TestParamInfo<TargetFrameCase>& testInfo) { return std::string(testInfo.param.name); });

// root is both the tree to go through and the new space, so its own system moves along with the
// one on its child. Local systems stay local, and a system that already has a custom space keeps
// it.
TEST_F(EffectsTest, OnlyWorldSystemsMoveToCustomSpace) {
  engine::Node& root = engine::Node::Create("boss");
  engine::Node& a = engine::Node::Create("a", &root);
  engine::Node& b = engine::Node::Create("b", &root);
  auto& world = a.Add<engine::ParticleSystem>();
  world.SetSimulationSpace(engine::SimulationSpace::World);
  auto& local = b.Add<engine::ParticleSystem>();
  local.SetSimulationSpace(engine::SimulationSpace::Local);
  auto& own = root.Add<engine::ParticleSystem>();
  own.SetSimulationSpace(engine::SimulationSpace::World);
  // Sits two levels down and will simulate in a node outside the tree, so an overwrite would show
  // in the last check.
  engine::Node& c = engine::Node::Create("c", &b);
  engine::Node& elsewhere = engine::Node::Create("elsewhere");
  auto& custom = c.Add<engine::ParticleSystem>();
  custom.SetSimulationSpace(engine::SimulationSpace::Custom, &elsewhere);
  GameManager::TranslateEffectSimulationWorldToCustom(root, root);
  EXPECT_EQ(world.simulationSpace(), engine::SimulationSpace::Custom);
  EXPECT_EQ(world.customSimulationSpace(), &root);
  EXPECT_EQ(local.simulationSpace(), engine::SimulationSpace::Local);
  EXPECT_EQ(own.simulationSpace(), engine::SimulationSpace::Custom);
  EXPECT_EQ(own.customSimulationSpace(), &root);
  EXPECT_EQ(custom.simulationSpace(), engine::SimulationSpace::Custom);
  EXPECT_EQ(custom.customSimulationSpace(), &elsewhere);
}

// ---- currency fly effects, flash, finger hint ----

class EffectHelpersTest : public testing_support::EngineFixture {
 protected:
  // The base fixture goes first because the nodes made here need its scene. Prefs and GameManager
  // are cleared so that state from an earlier test cannot leak in. The audio hook records each
  // requested key and answers false.
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Prefs::DeleteAll();
    GameManager::ResetForTests();
    halvik::SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&) {
      sounds.push_back(key);
      return false;
    };
    canvas = &engine::Node::Create("Canvas");
    canvas->Add<engine::ui::Canvas>();
  }
  // The hook captures this fixture, so it has to be cleared before the fixture goes away. The base
  // class is torn down last, mirroring SetUp().
  void TearDown() override {
    halvik::SampleSound2D::OnKey2Audio = nullptr;
    GameManager::ResetForTests();
    engine::Prefs::DeleteAll();
    EngineFixture::TearDown();
  }
  // Compared before and after a call to see whether it left a new root node in the scene.
  int Roots() const { return scene->RootCount(); }

  engine::Node* canvas = nullptr;
  // Sound keys in the order they were requested, filled by the hook.
  std::vector<std::string> sounds;
};

// The bar supplies the icon the particles fly to, so without one nothing is spawned and no sound
// is asked for. The three frames give a late load time to show up.
TEST_F(EffectHelpersTest, FlyWithoutABarDoesNothing) {
  engine::Node& rider = engine::Node::Create("rider");
  int before = Roots();
  GameManager::FlyGemFrom(rider);
  GameManager::FlyCoinFrom(rider);
  GameManager::FlyCoinFrom(engine::Vector3(1, 2, 3));
  GameManager::FlyFlagFrom(rider);
  Frames(3);
  EXPECT_EQ(Roots(), before);
  EXPECT_TRUE(sounds.empty());
}

struct FlyCase {
  const char* name;
  // The lambdas choose between FlyCoinFrom's overloads for a node and for a point.
  std::function<void(engine::Node& from)> fly;
  // Name of the spawned root node; both coin cases share one effect.
  const char* effect;
  // Pointer to the bar's accessor for the matching icon. The test calls it through its own bar, as
  // none exists when the cases are built.
  engine::Ref<engine::Node> (halvik::TokenBox::*icon)();
};

class FlyCaseTest : public EffectHelpersTest, public ::testing::WithParamInterface<FlyCase> {};

// Follows one effect through its life. The sound comes at once and the node a frame later, at the
// rider's position but not as its child. By frame 71 (1.18 s) the older particles are on the icon;
// at frame 111 (1.85 s) the node still exists, and at frame 123 (2.05 s) it is gone.
TEST_P(FlyCaseTest, ParticlesFlyToTheBarIconAndAreGoneAfterTwoSeconds) {
  const FlyCase& c = GetParam();
  halvik::TokenBox* bar = halvik::TokenBox::Create(*canvas);
  engine::Node& rider = engine::Node::Create("rider");
  rider.SetPosition(engine::Vector3(4, 1, 9));
  c.fly(rider);
  EXPECT_EQ(sounds, std::vector<std::string>{"1010"});
  Frames(1);
  engine::Node* effect = scene->Find(c.effect);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->parent(), nullptr);
  EXPECT_NEAR((effect->position() - engine::Vector3(4, 1, 9)).magnitude(), 0, 1e-4);
  auto* pull = effect->Get<ParticleSystemTarget>();
  ASSERT_NE(pull, nullptr);
  EXPECT_EQ(pull->Target.get(), (bar->*c.icon)().get());
  EXPECT_FLOAT_EQ(pull->SpeedSmoothness, 2);  // from the effect's data
  // The raw pointer must not be used once the node is destroyed, so the last checks ask this
  // handle instead.
  engine::Ref<engine::Node> alive(effect);
  Frames(70);
  auto* ps = effect->Get<engine::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  engine::Vector3 goal = (bar->*c.icon)()->position();
  int arrived = 0;
  for (const engine::Particle& p : ps->particles()) {
    // Younger particles may still be on their way, so only those at least 1 s old are held to the
    // icon's position.
    if (p.age() < 1.0f) continue;
    ++arrived;
    // On the icon, give or take the one step of its own motion after the pull.
    EXPECT_NEAR((ps->WorldPosition(p) - goal).magnitude(), 0, 0.1);
  }
  // Keeps the loop from passing without having checked a single particle.
  EXPECT_GT(arrived, 0);
  Frames(40);
  EXPECT_TRUE(alive);
  Frames(12);
  EXPECT_FALSE(alive);
}

INSTANTIATE_TEST_SUITE_P(
    Currencies, FlyCaseTest,
    ::testing::Values(FlyCase{"coin", [](engine::Node& from) { GameManager::FlyCoinFrom(from); }, "gold",
                              &halvik::TokenBox::vvcoinIcon},
                      FlyCase{"coinPoint", [](engine::Node& from) { GameManager::FlyCoinFrom(from.position()); },
                              "gold", &halvik::TokenBox::vvcoinIcon},
                      FlyCase{"gem", [](engine::Node& from) { GameManager::FlyGemFrom(from); }, "gem",
                              &halvik::TokenBox::vvgemIcon},
                      FlyCase{"flag", [](engine::Node& from) { GameManager::FlyFlagFrom(from); }, "flag",
                              &halvik::TokenBox::vvflagIcon}),
    [](const ::testing::TestParamInfo<FlyCase>& testInfo) { return std::string(testInfo.param.name); });

// The flash takes its emission shape from the parent's mesh: the shape must point back to the
// weapon and carry its three vertices. The child is absent until the load finishes, one frame on.
TEST_F(EffectHelpersTest, FlashIsEmittedFromTheParentsMesh) {
  engine::Node& weapon = engine::Node::Create("weapon");
  auto mesh = std::make_shared<engine::Mesh>();
  std::vector<engine::Vector3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->SetVertices(vertices);
  weapon.Add<engine::MeshFilter>().SetSharedMesh(mesh);
  weapon.Add<engine::MeshRenderer>();
  GameManager::PlayFlash(weapon);
  EXPECT_EQ(weapon.ChildCount(), 0);  // loading
  Frames(1);
  ASSERT_EQ(weapon.ChildCount(), 1);
  auto* ps = weapon.Child(0)->Get<engine::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->shape.shape, engine::ParticleShape::Mesh);
  EXPECT_EQ(ps->shape.meshNode.get(), &weapon);
  ASSERT_EQ(ps->shape.meshPoints.size(), vertices.size());
  EXPECT_EQ(ps->shape.meshPoints[1], vertices[1]);
}

// The weapon dies between the request and the end of the load. The count taken before includes it,
// so one root fewer means that it went and no orphaned flash was left in the scene.
TEST_F(EffectHelpersTest, FlashForAParentGoneWhileLoadingIsDropped) {
  engine::Node& weapon = engine::Node::Create("weapon");
  GameManager::PlayFlash(weapon);
  int before = Roots();
  engine::Destroy(weapon);
  Frames(2);
  EXPECT_EQ(Roots(), before - 1);
}

// The canvas and the raycaster are added to the button itself, which starts without them, and the
// finger becomes its child.
TEST_F(EffectHelpersTest, FingerHintGetsItsOwnSortedCanvas) {
  engine::Node& button = engine::Node::Create("button", canvas);
  engine::Node& finger = GameManager::ShowFingerHint(button);
  EXPECT_EQ(finger.parent(), &button);
  auto* own = button.Get<engine::ui::Canvas>();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->overrideSorting());
  EXPECT_EQ(own->sortingOrder(), 100);
  EXPECT_NE(button.Get<engine::ui::GraphicRaycaster>(), nullptr);
}

// ---- preloaded effects ----

class ItoEffectTest : public testing_support::EngineFixture {
 protected:
  // A table with one row and no models, so the splash preload starts nothing that matters here.
  template <class T>
  static void OneEmptyRow() {
    // A key of k followed by empty cells: a table of three columns would give k and two
    // separators.
    std::string row = "k";
    for (std::size_t i = 1; i < std::size(T::kColumns); ++i) row += config_cells::kCellSeparator;
    T::SetSerializeCsv(row);
  }
  // The order matters: catalog, packaged file and table rows have to be in place before
  // CollectOnSplash() starts the preload, and the expected error has to be announced before it is
  // logged.
  void SetUp() override {
    EngineFixture::SetUp();
    packaged_.emplace();
    packaged_->Write("catalog.json", R"([{"address": "Assets/Game/Resources_moved/Effect/ITO/hit.prefab",
      "path": "hit.json", "kind": "template", "labels": ["ito_effect"]}])");
    packaged_->Write("hit.json", R"({"name": "hit"})");
    engine::Assets::Clear();
    // Set by hand because just two tables are filled here; TearDown() sets it back.
    ConfigManager::sInitialized = true;
    OneEmptyRow<MotorcycleTemplate>();
    OneEmptyRow<WeaponTemplate>();
    halvik::ResourceCollector::ResetForTests();
    // The empty model rows and the driver, treasure and default weapon have no packaged file.
    testing_support::ExpectLog(engine::LogLevel::Error, "couldn't be loaded: no address, resource or packaged file");
    halvik::ResourceCollector::CollectOnSplash();
    // Loads need frames to finish. The limit of 10 keeps a stuck preload from hanging the run, and
    // the first test asserts that it completed.
    for (int i = 0; i < 10 && !halvik::ResourceCollector::IsLoadAllComplete(); ++i) Frames(1);
  }
  // Undoes SetUp() so that later tests see neither the preloaded effect nor the temporary folder.
  void TearDown() override {
    halvik::ResourceCollector::ResetForTests();
    ConfigManager::sInitialized = false;
    packaged_.reset();
    engine::Assets::Clear();
    EngineFixture::TearDown();
  }
  // Optional so that the folder is made in SetUp() and dropped at a set point in TearDown(), not
  // along with the fixture object.
  std::optional<testing_support::TempPackagedDir> packaged_;
};

// A delay of 0 means the effect is kept. The timed copy is looked at on both sides of its 1.5 s,
// and the kept one must still be there ten seconds after that.
TEST_F(ItoEffectTest, DestroyedAfterTheDelayOnlyWhenOneIsGiven) {
  ASSERT_TRUE(halvik::ResourceCollector::IsLoadAllComplete());
  engine::Node& parent = engine::Node::Create("boss");
  // The short name stands for the catalog address that ends in ITO/hit.prefab.
  engine::Node* kept = GameManager::PlayITOEffect("hit", &parent, 0);
  engine::Node* timed = GameManager::PlayITOEffect("hit", &parent, 1.5f);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(kept->parent(), &parent);
  EXPECT_EQ(kept->name(), "hit");
  engine::Ref<engine::Node> keptRef(kept), timedRef(timed);
  Frames(85);  // 1.42 s
  EXPECT_TRUE(timedRef);
  Frames(10);  // 1.58 s
  EXPECT_FALSE(timedRef);
  Frames(600);
  EXPECT_TRUE(keptRef);
}

// Playing does not load on demand: a name that was not preloaded logs a warning and returns null
// with nothing attached to the parent, so callers have to check the result.
TEST_F(ItoEffectTest, AnEffectNeverPreloadedGivesNothing) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "ResourceCollector: effect 'Assets/Game/Resources_moved/Effec");
  engine::Node& parent = engine::Node::Create("boss");
  EXPECT_EQ(GameManager::PlayITOEffect("missing", &parent, 1), nullptr);
  EXPECT_EQ(parent.ChildCount(), 0);
}

}  // namespace

}  // namespace halvik
