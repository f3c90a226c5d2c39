#include <gtest/gtest.h>

#include "engine/fx/particle_system.h"
#include "engine/node.h"
#include "progression/game_manager.h"
#include "progression/particle_system_target.h"
#include "support/engine_fixture.h"

namespace {

class EffectsTest : public testing_support::EngineFixture {};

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

  pull.Target = nullptr;
  ps.SetParticles({young});
  pull.OnUpdate();
  EXPECT_NEAR(ps.particles()[0].position.y, 4, 1e-4);
}

TEST_F(EffectsTest, LocalSpaceTargetIsConvertedAndScaled) {
  engine::Node& fx = engine::Node::Create("fx");
  fx.SetPosition(engine::Vector3(1, 0, 0));
  auto& ps = fx.Add<engine::ParticleSystem>();
  ps.SetSimulationSpace(engine::SimulationSpace::Local);
  auto& pull = fx.Add<ParticleSystemTarget>();
  engine::Node& target = engine::Node::Create("target");
  target.SetPosition(engine::Vector3(5, 2, 0));
  pull.Target = &target;
  engine::Vector3 local = pull.ConvertToTargetPosition();
  EXPECT_NEAR(local.x, 4, 1e-4);
  EXPECT_NEAR(local.y, 2, 1e-4);
}

TEST_F(EffectsTest, OnlyWorldSystemsMoveToCustomSpace) {
  engine::Node& root = engine::Node::Create("boss");
  engine::Node& a = engine::Node::Create("a", &root);
  engine::Node& b = engine::Node::Create("b", &root);
  auto& world = a.Add<engine::ParticleSystem>();
  world.SetSimulationSpace(engine::SimulationSpace::World);
  auto& local = b.Add<engine::ParticleSystem>();
  local.SetSimulationSpace(engine::SimulationSpace::Local);
  GameManager::TranslateEffectSimulationWorldToCustom(root, root);
  EXPECT_EQ(world.simulationSpace(), engine::SimulationSpace::Custom);
  EXPECT_EQ(world.customSimulationSpace(), &root);
  EXPECT_EQ(local.simulationSpace(), engine::SimulationSpace::Local);
}

}  // namespace
