// Leaving the program with the engine's state still populated: the game resets before it exits, but a
// tool or test that forgets must still end cleanly (the sanitizer build reports any object read after
// the static state holding it was torn down).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace engine {
namespace {

struct Pending : Component {
  Routine Wait() { co_await WaitSeconds(10); }
  void OnStart() override {}
};

TEST(ExitTest, ExitingWithALiveSceneIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The scene state first, so it would be torn down after everything the scene's objects use.
        Scene& scene = Scenes::CreateEmpty("left-alive");
        Scenes::SetActive(scene);
        Node& root = Node::Create("root");
        Node::Create("child", &root);
        Pending& pending = root.Add<Pending>();
        pending.DelayCall("later", 5, [] {});
        pending.StartRoutine(pending.Wait());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
