// Particle systems: emission counts over time, stopping, spaces, mirroring, modules and templates.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/fx/effects.h"
#include "engine/fx/particle_system.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

// Shared setup for the tests below, which create a system, change its settings and then advance
// frames by a known amount of time.
class ParticleTest : public testing_support::EngineFixture {
 protected:
  // Counts 60 frames to a second and rounds to the nearest whole frame. Callers pass differences
  // such as 0.55f - 0.45f, which may fall slightly under 0.1; truncating could then run 5 frames
  // instead of 6.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }
  // A system on a new node, stopped, for the test to set up and play.
  ParticleSystem& System(Node* parent = nullptr, const char* name = "fx") {
    Node& node = Node::Create(name, parent);
    auto& ps = node.Add<ParticleSystem>();
    // Clears whatever adding the component may have started, so each test begins with no
    // particles.
    ps.Stop(false, StopBehavior::StopEmittingAndClear);
    // Ten seconds outlasts the waits in the counting tests, so counts only grow there unless a
    // test shortens the lifetime. With the rate at zero, only what the test asks for is emitted.
    ps.main.startLifetime = 10.0f;
    ps.emission.rateOverTime = 0.0f;
    return ps;
  }
};

TEST_F(ParticleTest, CountsOverTimeForRateAndBursts) {
  struct Case {
    const char* what;
    float rate;
    // Fields are start time, particles per burst, number of repeats and the interval between them.
    // {0.5f, 5, 3, 0.1f} fires at 0.5, 0.6 and 0.7 seconds, so 5 particles are live at 0.55 and 15
    // at 0.75.
    std::vector<ParticleBurst> bursts;
    float duration;
    bool loop;
    // Times must ascend, because the loop advances by the difference from the previous entry.
    std::vector<std::pair<float, int>> counts;  // seconds since play -> live particles
  };
  // Only whole particles are counted: 30 per second for 0.25 seconds is 7.5, so 7 are expected. In
  // the row with a duration of 0.5 the count then stays at 15, since emission has ended and the
  // particles live for ten seconds.
  const Case cases[] = {
      {"rate", 10, {}, 5, true, {{0.5f, 5}, {1.0f, 10}, {2.0f, 20}}},
      {"rate stops with a short duration", 30, {}, 0.5f, false, {{0.25f, 7}, {0.5f, 15}, {1.5f, 15}}},
      {"burst at start", 0, {{0, 20, 1, 0.01f}}, 1, false, {{1.0f / 60, 20}, {2.0f, 20}}},
      {"repeated burst", 0, {{0.5f, 5, 3, 0.1f}}, 1, false, {{0.45f, 0}, {0.55f, 5}, {0.75f, 15}, {2.0f, 15}}},
      {"bursts again each loop", 0, {{0, 4, 1, 0.01f}}, 1, true, {{0.5f, 4}, {1.5f, 8}, {2.5f, 12}}},
      {"rate and burst", 10, {{0, 3, 1, 0.01f}}, 5, true, {{1.0f, 13}}},
  };
  for (const Case& c : cases) {
    // The reset discards the previous case's objects, so the fixture's scene pointer has to be
    // replaced with a new scene before a node is created.
    Engine::Reset();
    scene = &Scenes::CreateEmpty("Test");
    ParticleSystem& ps = System();
    ps.emission.rateOverTime = c.rate;
    ps.emission.bursts = c.bursts;
    ps.main.duration = c.duration;
    ps.main.loop = c.loop;
    ps.Play();
    float elapsed = 0.0f;
    for (auto [at, expected] : c.counts) {
      Seconds(at - elapsed);
      elapsed = at;
      EXPECT_EQ(ps.particleCount(), expected) << c.what << " at " << at;
    }
  }
}

TEST_F(ParticleTest, StopEmittingLetsParticlesLiveOut) {
  ParticleSystem& ps = System();
  ps.main.startLifetime = 1.0f;
  ps.emission.rateOverTime = 10.0f;
  ps.Play();
  Seconds(1.0f);
  int live = ps.particleCount();
  // Not exactly 10: the lifetime is also one second, so the oldest particle may be expiring on
  // this very frame.
  EXPECT_GE(live, 9);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.IsAlive());
  // Particles emitted in the first half second have expired by now and the later ones have not, so
  // the count must lie strictly between zero and live.
  Seconds(0.5f);
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_LT(ps.particleCount(), live);
  Seconds(0.5f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());

  ps.Play();
  Seconds(0.5f);
  EXPECT_GT(ps.particleCount(), 0);
  // No frame runs before the check, so the clearing has to happen inside the call.
  ps.Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps.particleCount(), 0);
}

// The delay ends at 0.25 seconds, emission at 0.75, and the last particle dies by 1.25. The checks
// fall on these three moments; at 0.75 the system still counts as playing because particles
// remain, though it no longer emits.
TEST_F(ParticleTest, ASystemThatDoesNotLoopStopsByItself) {
  ParticleSystem& ps = System();
  ps.main.duration = 0.5f;
  ps.main.loop = false;
  ps.main.startLifetime = 0.5f;
  ps.main.startDelay = 0.25f;
  ps.emission.rateOverTime = 20.0f;
  ps.Play();
  Seconds(0.25f);
  EXPECT_EQ(ps.particleCount(), 0);  // still in its start delay
  Seconds(0.5f);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  Seconds(0.5f);
  EXPECT_TRUE(ps.isStopped());
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, PlayAndStopWithChildren) {
  ParticleSystem& parent = System(nullptr, "effect");
  ParticleSystem& child = System(&parent.node(), "sparks");
  ParticleSystem& grandchild = System(&child.node(), "smoke");
  parent.emission.rateOverTime = child.emission.rateOverTime = grandchild.emission.rateOverTime = 10.0f;
  parent.Play(false);
  EXPECT_TRUE(parent.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  // The parent is already playing here, and the call must still start its descendants.
  parent.Play();
  EXPECT_TRUE(child.isPlaying());
  EXPECT_TRUE(grandchild.isPlaying());
  EXPECT_TRUE(Effects::IsPlaying(parent.node()));
  Seconds(0.5f);
  child.Stop();  // its own subtree only
  EXPECT_TRUE(parent.isPlaying());
  EXPECT_FALSE(grandchild.isPlaying());
  Effects::Stop(parent.node());
  EXPECT_FALSE(Effects::IsPlaying(parent.node()));
  // Stopping ends emission only; the particles from the last half second are still live until
  // Clear.
  EXPECT_TRUE(Effects::IsAlive(parent.node()));
  parent.Clear();
  EXPECT_FALSE(parent.IsAlive());
}

TEST_F(ParticleTest, RestartsWhenActivatedAgain) {
  ParticleSystem& ps = System(nullptr, "fire");
  ps.main.loop = false;
  ps.main.duration = 0.1f;
  ps.emission.bursts = {{0, 6, 1, 0.01f}};
  // Set after the component was added, so it cannot start this run, which is why Play is called.
  // It matters when the node is activated again.
  ps.main.playOnAwake = true;
  ps.Play();
  Seconds(0.5f);
  EXPECT_EQ(ps.particleCount(), 6);
  ps.node().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  Seconds(0.5f);
  ps.node().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  Frames(1);
  // Six and not twelve: deactivation removed the old particles, and the burst at time zero fires
  // again from the start.
  EXPECT_EQ(ps.particleCount(), 6);
}

TEST_F(ParticleTest, SimulationSpaces) {
  Node& cannon = Node::Create("cannon");
  ParticleSystem& ps = System();
  // Without speed or a shape, a particle appears exactly at the node and does not drift, so the
  // positions below can be compared exactly.
  ps.main.startSpeed = 0.0f;
  ps.shape.enabled = false;
  ps.node().SetPosition({1, 0, 0});

  // World: particles stay where they were emitted.
  ps.SetSimulationSpace(SimulationSpace::World);
  ps.Emit(1);
  ps.node().SetPosition({5, 0, 0});
  EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vector3(1, 0, 0));

  // Switching keeps them where they are in the world; Local then carries them along.
  ps.SetSimulationSpace(SimulationSpace::Local);
  EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vector3(1, 0, 0));
  // The particle sits at x = 1 with the node at 5, an offset of -4, so moving the node to 6
  // carries it to 2.
  ps.node().SetPosition({6, 0, 0});
  EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vector3(2, 0, 0));

  // Custom: they follow the reference node, not the system's.
  ps.SetSimulationSpace(SimulationSpace::Custom, &cannon);
  EXPECT_EQ(ps.customSimulationSpace(), &cannon);
  ps.node().SetPosition({0, 0, 0});
  // Relative to the cannon at the origin the particle is at (2, 0, 0), so raising the cannon by 3
  // gives (2, 3, 0). Moving the system's own node just before must have no effect.
  cannon.SetPosition({0, 3, 0});
  EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vector3(2, 3, 0));
  Effects::SetSimulationSpace(ps.node(), SimulationSpace::World);
  EXPECT_EQ(ps.simulationSpace(), SimulationSpace::World);
  EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vector3(2, 3, 0));
}

TEST_F(ParticleTest, NegativeScaleMirrorsTheEffect) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    Node& mount = Node::Create("mount");
    ParticleSystem& ps = System(&mount);
    ps.SetSimulationSpace(space);
    ps.shape.shape = ParticleShape::Box;
    ps.shape.box = Vector3::zero;  // emits from the origin along +z
    ps.main.startSpeed = 2.0f;
    ps.node().SetLocalRotation(Quaternion::Euler(0, 90, 0));  // +z becomes +x
    // Set before Emit, so the mirrored transform is in place when a World-space particle gets its
    // direction.
    mount.SetLocalScale({-1, 1, 1});
    ps.Emit(1);
    Seconds(0.5f);
    // Speed 2 for half a second is 1 unit along +x after the rotation, and the parent's scale of
    // -1 turns it to -1. Both spaces must agree.
    EXPECT_NEAR(ps.WorldPosition(ps.particles()[0]).x, -1.0f, 1e-3f) << static_cast<int>(space);
    Destroy(mount);
    Frames(1);
  }
}

TEST_F(ParticleTest, GravityAndOverLifetimeModules) {
  ParticleSystem& ps = System();
  ps.main.startSpeed = 0.0f;
  ps.main.startSize = 2.0f;
  ps.main.startLifetime = 2.0f;
  ps.main.gravityModifier = 1.0f;
  ps.main.startColor = Color(1, 0, 0, 1);
  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.size.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
  ps.colorOverLifetime.enabled = true;
  ps.colorOverLifetime.color.keys = {{0.0f, Color::white}, {1.0f, Color(1, 1, 1, 0)}};
  ps.shape.enabled = false;
  ps.Emit(1);
  Seconds(1.0f);
  const Particle& p = ps.particles()[0];
  // One second is half of the two-second lifetime, so the size curve gives 0.5 of the start size
  // 2, and the gradient multiplies the red start color by white at half alpha. The position
  // tolerance is wider because gravity is applied in steps: at 60 frames per second the result can
  // differ from the exact -4.905 by about 0.08.
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-2f);
  EXPECT_NEAR(p.position.y, -9.81f * 0.5f, 0.1f);
  EXPECT_NEAR(p.size, 1.0f, 1e-2f);
  EXPECT_EQ(p.color, Color(1, 0, 0, 0.5f));
  EXPECT_NEAR(p.age(), 1.0f, 1e-3f);
}

TEST_F(ParticleTest, MaxParticlesAndTheParticleBuffer) {
  ParticleSystem& ps = System();
  ps.main.maxParticles = 5;
  ps.Emit(8);
  EXPECT_EQ(ps.particleCount(), 5);
  std::vector<Particle> buffer;
  EXPECT_EQ(ps.GetParticles(buffer), 5);
  // The buffer is the test's own copy, so these edits reach the system only through SetParticles.
  // The entry with no lifetime left is dropped there, taking the count from 5 to 4.
  buffer[0].position = {7, 7, 7};
  buffer[1].remainingLifetime = 0.0f;
  ps.SetParticles(buffer);
  EXPECT_EQ(ps.particleCount(), 4);
  EXPECT_EQ(ps.particles()[0].position, Vector3(7, 7, 7));
}

TEST_F(ParticleTest, ShapesEmitWhereTheySay) {
  struct Case {
    ParticleShape shape;
    float radius;
    Vector3 box;
  };
  for (Case c : {Case{ParticleShape::Sphere, 2, {}}, Case{ParticleShape::Hemisphere, 2, {}},
                 Case{ParticleShape::Cone, 1, {}}, Case{ParticleShape::Box, 0, {2, 4, 6}},
                 Case{ParticleShape::Circle, 3, {}}}) {
    ParticleSystem& ps = System();
    ps.shape.shape = c.shape;
    ps.shape.radius = c.radius;
    ps.shape.box = c.box;
    ps.shape.angle = 30.0f;
    ps.Emit(50);
    // No frame has run since Emit, so these are the positions and velocities given at emission.
    for (const Particle& p : ps.particles()) {
      switch (c.shape) {
        case ParticleShape::Sphere: EXPECT_LE(p.position.magnitude(), 2.0f + 1e-4f); break;
        case ParticleShape::Hemisphere: EXPECT_GE(p.position.z, -1e-5f); break;
        case ParticleShape::Cone:
          EXPECT_FLOAT_EQ(p.position.z, 0.0f);
          EXPECT_LE(Vector3::Angle(Vector3::forward, p.velocity), 30.0f + 1e-2f);
          break;
        case ParticleShape::Box:
          // The box holds full edge lengths {2, 4, 6}, so the limits are half of them: 2 in y and
          // 3 in z.
          EXPECT_LE(std::fabs(p.position.y), 2.0f);
          EXPECT_LE(std::fabs(p.position.z), 3.0f);
          break;
        case ParticleShape::Circle:
          EXPECT_FLOAT_EQ(p.position.z, 0.0f);
          EXPECT_LE(p.position.magnitude(), 3.0f + 1e-4f);
          break;
        case ParticleShape::Mesh: break;
      }
      // The helper leaves the start speed alone, so this is its default of 5, whatever direction
      // the shape chose.
      EXPECT_NEAR(p.velocity.magnitude(), 5.0f, 1e-3f);
    }
    Destroy(ps.node());
  }
}

TEST_F(ParticleTest, TemplateEffectPlaysOnSpawnAndIsDestroyedLater) {
  auto effect = std::make_shared<ObjectTemplate>(Json::parse(R"({"name": "Explode", "children": [
      {"name": "flash", "components": [{"type": "ParticleSystem", "duration": 0.2, "loop": false,
        "startLifetime": [0.5, 1], "startSpeed": 3, "startSize": 0.3, "startColor": [1, 0.8, 0.2, 1],
        "simulationSpace": "World", "seed": 3, "maxParticles": 50,
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
        "shape": {"shape": "Sphere", "radius": 0.5},
        "colorOverLifetime": [[0, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]], "sizeOverLifetime": [[0, 1], [1, 0]]}]}]})"),
      "test:Explode");
  Node& spawned = Effects::SpawnAt(*effect, {0, 1, 0}, Quaternion::identity, 2.0f);
  auto* ps = spawned.Find("flash")->Get<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->simulationSpace(), SimulationSpace::World);
  EXPECT_FLOAT_EQ(ps->main.startLifetime.min, 0.5f);
  // The JSON gives only the keys; their presence is enough to switch the module on.
  EXPECT_TRUE(ps->colorOverLifetime.enabled);
  // Nothing here calls Play: the spawned system must start by itself, and one frame is enough for
  // its burst at time zero.
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 12);
  // The handle can still be asked after the node is destroyed, when the plain reference and the
  // component pointer can no longer be used.
  Ref<Node> handle(&spawned);
  Seconds(2.0f);
  EXPECT_FALSE(handle.alive());

  // A copy of a live node keeps the settings.
  Node& original = Templates::Instantiate(*effect);
  // Copies from the live node and not from the template, so the burst list and particle limit have
  // to be carried over from the component itself.
  Node& copy = Templates::Instantiate(original);
  auto* copied = copy.Find("flash")->Get<ParticleSystem>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->emission.bursts.size(), 1u);
  EXPECT_EQ(copied->main.maxParticles, 50);
}

}  // namespace
}  // namespace engine
