// Registered static state: Engine::Reset runs every registered reset, in name order, after the scenes
// are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"

namespace engine {
namespace {

// What the resets below saw; null outside the test that reads it, as the registrations outlive it.
std::vector<std::string>* gRan = nullptr;
// A static a component refills while it is destroyed.
std::string gLastDestroyed;

class RefillsOnDestroy : public Component {
 public:
  void OnDestroy() override { gLastDestroyed = "refilled"; }
};

void Ran(const std::string& what) {
  if (gRan) gRan->push_back(what);
}

TEST(ResetRegistryTest, EngineResetRunsEveryRegisteredResetInNameOrder) {
  std::vector<std::string> ran;
  gRan = &ran;
  RegisterReset("test.b", [] { Ran("b"); });
  RegisterReset("test.a", [] { Ran("a"); });
  Engine::Reset();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));

  // A name registered again replaces its reset rather than adding a second one.
  ran.clear();
  RegisterReset("test.a", [] { Ran("a again"); });
  Engine::Reset();
  EXPECT_EQ(ran, (std::vector<std::string>{"a again", "b"}));
  gRan = nullptr;
}

TEST(ResetRegistryTest, ResetsRunAfterTheScenesAreDestroyed) {
  static const ResetRegistration registration("test.destroyed", [] { gLastDestroyed.clear(); });
  Scenes::CreateEmpty("Test");
  Node::Create("refills").Add<RefillsOnDestroy>();
  Engine::Reset();
  EXPECT_EQ(gLastDestroyed, "");
}

}  // namespace
}  // namespace engine
