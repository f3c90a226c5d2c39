// A node of a template or scene file that includes another layout by its key: the layout is built in
// place as part of the including template, under the including node's name and pose, and failures (a
// missing layout, a cycle) leave a plain node and an error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace engine {
namespace {

std::vector<std::string>* gSeen = nullptr;

// Records, at its creation step, whether the including template's other nodes already exist.
class IncludeWitness : public Component {
 public:
  std::string label;
  void OnCreate() override {
    if (!gSeen) return;
    Node& top = node().root();
    gSeen->push_back(label + (top.Find("Sibling") ? " sees Sibling" : " alone"));
  }
};
HALVIK_COMPONENT(IncludeWitness, [](IncludeWitness& w, const Json& j, TemplateContext&) {
  fields::Read(j, "label", w.label);
});

class TemplateIncludeTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Assets::Clear();
    gSeen = &seen;
    packaged.Write("catalog.json", "[]");
    packaged.Write("resources/Inc/Bar.json", R"({"name": "Bar", "layer": 5, "position": [9, 9, 9],
      "components": [{"type": "IncludeWitness", "label": "bar"}],
      "children": [{"name": "button"}, {"name": "dot", "active": false}]})");
    packaged.Write("resources/Inc/Outer.json", R"({"name": "Outer", "children": [{"include": "Inc/Bar"}]})");
    packaged.Write("resources/Inc/LoopA.json", R"({"name": "A", "children": [{"include": "Inc/LoopB"}]})");
    packaged.Write("resources/Inc/LoopB.json", R"({"name": "B", "children": [{"include": "Inc/LoopA"}]})");
  }
  void TearDown() override {
    gSeen = nullptr;
    EngineFixture::TearDown();
    Assets::Clear();
  }
  Node& Build(const std::string& text) { return Templates::Build(Json::parse(text), nullptr, "test"); }

  testing_support::TempPackagedDir packaged;
  std::vector<std::string> seen;
};

TEST_F(TemplateIncludeTest, AnIncludedLayoutIsBuiltInPlaceUnderTheIncludingNodesNameAndPose) {
  Node& root = Build(R"({"name": "Scene", "children": [
      {"name": "BottomLayer", "include": "Inc/Bar", "position": [0, 1, 0], "active": false},
      {"name": "Sibling"},
      {"include": "Inc/Bar"},
      {"name": "Wrapped", "include": "Inc/Outer"}]})");
  ASSERT_EQ(root.ChildCount(), 4);
  Node& placed = *root.Child(0);
  EXPECT_EQ(placed.name(), "BottomLayer");
  EXPECT_EQ(placed.layer(), 5);
  EXPECT_EQ(placed.localPosition(), Vector3(0, 1, 0));
  EXPECT_FALSE(placed.activeSelf());
  ASSERT_NE(placed.Find("button"), nullptr);
  EXPECT_FALSE(placed.Find("dot")->activeSelf());
  EXPECT_NE(placed.Get<IncludeWitness>(), nullptr);

  // Without fields of its own the layout keeps its root's; a second include is a copy of its own.
  Node& plain = *root.Child(2);
  EXPECT_EQ(plain.name(), "Bar");
  EXPECT_EQ(plain.localPosition(), Vector3(9, 9, 9));
  EXPECT_NE(plain.Find("button"), placed.Find("button"));
  // Includes nest.
  EXPECT_NE(root.Find("Wrapped/Bar/button"), nullptr);

  // Every node of the including template exists before an included component's creation step; the
  // inactive copy's component is created all the same.
  EXPECT_EQ(seen, (std::vector<std::string>{"bar sees Sibling", "bar sees Sibling", "bar sees Sibling"}));
}

TEST_F(TemplateIncludeTest, AMissingLayoutOrACycleLeavesAPlainNodeAndAnError) {
  testing_support::ExpectLog(LogLevel::Error, "Asset 'Inc/Nowhere' couldn't be loaded");
  testing_support::ExpectLog(LogLevel::Error, "'Inc/Nowhere' did not load");
  testing_support::ExpectLog(LogLevel::Error, "nests too deep");
  testing_support::ExpectLog(LogLevel::Warning, "carries components or children of its own");
  Node& root = Build(R"({"name": "Scene", "children": [
      {"name": "Lost", "include": "Inc/Nowhere", "position": [1, 0, 0]},
      {"name": "Loop", "include": "Inc/LoopA"},
      {"name": "Extra", "include": "Inc/Bar", "children": [{"name": "mine"}]}]})");
  Node* lost = root.Find("Lost");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->ChildCount(), 0);
  EXPECT_EQ(lost->localPosition(), Vector3(1, 0, 0));
  // The cycle is cut where it nests too deep; what was built above it stays.
  EXPECT_NE(root.Find("Loop/B/A/B"), nullptr);
  Node* extra = root.Find("Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_NE(extra->Find("button"), nullptr);
  EXPECT_EQ(extra->Find("mine"), nullptr);
}

}  // namespace
}  // namespace engine
