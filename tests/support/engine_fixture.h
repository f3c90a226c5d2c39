#pragma once
// A small world for engine and game tests: a fresh engine, an empty active scene, a log capture, and
// frames of a fixed 1/60 s. A warning or error the test does not declare with ExpectLog fails it
// (support/log_watch.h).

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "support/log_watch.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Time::SetScale(1.0f);
    scene = &engine::Scenes::CreateEmpty("Test");
  }
  void TearDown() override { engine::Engine::Reset(); }
  void Frames(int count, float delta = 1.0f / 60.0f) { engine::Engine::Run(count, delta); }

  engine::LogCapture log;
  engine::Scene* scene = nullptr;
};

}  // namespace testing_support
