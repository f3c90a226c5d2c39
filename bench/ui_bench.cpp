// The canvas pass (layout, anchors, draw list) plus one hit test, on a 500-node canvas: a scroll list
// of 120 rows of an icon, a label and a button under a vertical layout group and a content-size fitter.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/ui.h"

namespace halvik {

namespace {

using namespace engine;
using namespace engine::ui;
using engine::ui::Rect;

// The size is a delta on top of the span between the anchors: it is the whole size when both
// anchors share a point, and only an addition where they are spread apart.
Rect& MakeRect(const std::string& name, Node& parent, Vector2 size) {
  Rect& rect = Rect::Ensure(Node::Create(name, &parent));
  rect.SetSizeDelta(size);
  return rect;
}

// Resets the engine on construction and again on destruction, so the nodes of one benchmark do not
// carry over into the next. The references taken while building must not outlive it.
struct ListScene {
  ListScene() {
    Engine::Reset();
    Scenes::CreateEmpty("Bench");
    Node& root = Node::Create("Canvas");
    root.Add<Canvas>();
    root.Add<CanvasScaler>();
    root.Add<GraphicRaycaster>();
    Rect& view = MakeRect("Scroll", root, {600, 1000});
    view.node().Add<Image>();
    view.node().Add<RectMask2D>();
    auto& scroll = view.node().Add<ScrollView>();
    content = &MakeRect("Content", view.node(), {0, 0});
    // Anchors spread over the full width with a zero width delta make the content as wide as the
    // view. The pivot sits on the same edge, so the fitted height grows away from it.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    scroll.SetContent(content);
    auto& list = content->node().Add<VerticalLayoutGroup>();
    list.spacing = 4;
    list.childForceExpandHeight = false;
    // The height comes from the rows: 120 * 80 plus 119 gaps of 4 is 10076 before any padding,
    // about ten times the 1000 of the masked view.
    content->node().Add<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 120; ++i) {
      Rect& row = MakeRect("Row" + std::to_string(i), content->node(), {0, 80});
      row.node().Add<Image>();
      row.node().Add<LayoutElement>().preferredHeightValue = 80;
      Rect& icon = MakeRect("Icon", row.node(), {64, 64});
      icon.SetAnchors({0, 0.5f}, {0, 0.5f});
      icon.SetAnchoredPosition({40, 0});
      icon.node().Add<Image>();
      Rect& label = MakeRect("Label", row.node(), {300, 40});
      label.node().Add<Text>().SetText("Level " + std::to_string(i + 1));
      Rect& button = MakeRect("Button", row.node(), {120, 60});
      button.SetAnchors({1, 0.5f}, {1, 0.5f});
      button.SetAnchoredPosition({-70, 0});
      button.node().Add<Image>();
      button.node().Add<Button>();
    }
    // Runs the first layout here, outside the timed loop.
    UpdateCanvases();
    nodes = 3 + 1 + 120 * 4;
  }
  ~ListScene() { Engine::Reset(); }
  Rect* content = nullptr;
  int nodes = 0;
};

// Nothing changes between iterations, so this times a repeated pass over a settled canvas.
void BM_CanvasPassAndHitTest(benchmark::State& state) {
  ListScene scene;
  RaycastResult hit;
  for (auto _ : state) {
    UpdateCanvases();
    benchmark::DoNotOptimize(Raycast({360, 640}, hit));
  }
  state.counters["nodes"] = scene.nodes;
  state.counters["items"] = static_cast<double>(CurrentDrawList().items.size());
}
BENCHMARK(BM_CanvasPassAndHitTest)->Unit(benchmark::kMicrosecond);

// Every anchor moves: the screen changes size between passes.
void BM_CanvasPassAndHitTestAfterResize(benchmark::State& state) {
  ListScene scene;
  RaycastResult hit;
  bool wide = false;
  for (auto _ : state) {
    // Flipped before use, so the widths run 800, 720, 800 and each pass after the first sees a new
    // size.
    wide = !wide;
    Screen::SetSize(wide ? 800 : 720, 1280);
    UpdateCanvases();
    benchmark::DoNotOptimize(Raycast({360, 640}, hit));
  }
  state.counters["nodes"] = scene.nodes;
}
BENCHMARK(BM_CanvasPassAndHitTestAfterResize)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace halvik
