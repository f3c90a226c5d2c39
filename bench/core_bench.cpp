// The engine core's hot paths: one frame over many idle components, a handle check, and instantiating a
// mid-sized template.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/templates.h"

namespace engine {
namespace {

// Each benchmark opens with Fresh(), builds its nodes before the loop, times one operation and
// closes with Engine::Reset(), because the engine is global state that the next benchmark would
// inherit. The template test turns the JSON tree of FiftyNodes() into an ObjectTemplate and
// instantiates it, with ReadBenchPart filling each component from its JSON entry.
constexpr float kDelta = 1.0f / 60.0f;

class IdleUpdater : public Component {
 public:
  void OnUpdate() override {}
};

class BenchPart : public Component {
 public:
  float speed = 0;
  Ref<Node> target;
  void OnUpdate() override {}
};

void ReadBenchPart(BenchPart& part, const Json& j, TemplateContext& context) {
  fields::Read(j, "speed", part.speed);
  // The lambda holds part by reference, so the component has to stay at the same address until the
  // context has called it.
  context.ResolveNode(fields::Field(j, "target"), [&part](Node* node) { part.target = node; });
}

HALVIK_COMPONENT(BenchPart, ReadBenchPart);

void Fresh() {
  Log::SetPrintEnabled(false);
  Engine::Reset();
  Scenes::CreateEmpty("Bench");
}

// Goal: at most 0.3 ms per frame.
void BM_FrameOverIdleComponents(benchmark::State& state) {
  Fresh();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count / 100; ++i) {
    Node& group = Node::Create("Group" + std::to_string(i));
    for (int k = 0; k < 100; ++k) Node::Create("Item", &group).Add<IdleUpdater>();
  }
  Engine::Tick(kDelta);  // start steps
  for (auto _ : state) Engine::Tick(kDelta);
  state.counters["components"] = count;
  Engine::Reset();
}
BENCHMARK(BM_FrameOverIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Goal: at most 5 ns.
void BM_RefCheck(benchmark::State& state) {
  Fresh();
  Node& node = Node::Create("Target");
  Ref<Node> ref(node);
  for (auto _ : state) {
    // Makes the compiler assume ref may have changed, so the check is redone in each iteration
    // instead of being moved out of the loop.
    benchmark::DoNotOptimize(ref);
    bool alive = static_cast<bool>(ref);
    benchmark::DoNotOptimize(alive);
  }
  Engine::Reset();
}
BENCHMARK(BM_RefCheck);

// 1 + 7 + 42 nodes, one component each, every one referring to the root.
Json FiftyNodes() {
  auto make = [](const std::string& name, int index) {
    return Json{{"name", name},
                {"layer", index % 32},
                {"position", {index, 0, 1}},
                {"rotation", {0, index * 5, 0}},
                {"components", Json::array({Json{{"type", "BenchPart"}, {"speed", index}, {"target", {{"node", ""}}}}})}};
  };
  // Numbers run parent first: Root 0, Branch0 1, its leaves 2 to 7, Branch1 8, the last leaf 49.
  // The layer wraps at 32, so node 40 gets layer 8.
  int index = 0;
  Json root = make("Root", index++);
  root["children"] = Json::array();
  for (int i = 0; i < 7; ++i) {
    Json child = make("Branch" + std::to_string(i), index++);
    child["children"] = Json::array();
    for (int k = 0; k < 6; ++k) child["children"].push_back(make("Leaf" + std::to_string(k), index++));
    root["children"].push_back(std::move(child));
  }
  return root;
}

// Goal: at most 50 us. Instances are destroyed in batches, outside the timing.
void BM_InstantiateFiftyNodeTemplate(benchmark::State& state) {
  Fresh();
  ObjectTemplate tmpl(FiftyNodes(), "bench");
  Node& parent = Node::Create("Parent");
  std::vector<Node*> made;
  // Matches the batch size below, so push_back never reallocates inside the timed part; clear()
  // keeps the capacity.
  made.reserve(64);
  for (auto _ : state) {
    made.push_back(&Templates::Instantiate(tmpl, &parent));
    if (made.size() == 64) {
      state.PauseTiming();
      for (Node* node : made) DestroyImmediate(node);
      made.clear();
      state.ResumeTiming();
    }
  }
  // Destroys the last partial batch: after 100 iterations, 36 instances are left.
  for (Node* node : made) DestroyImmediate(node);
  Engine::Reset();
}
BENCHMARK(BM_InstantiateFiftyNodeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
