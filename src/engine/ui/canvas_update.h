#pragma once
// The canvas pass: places the root canvases on the screen, runs the layout, moves nodes whose anchors'
// reference changed, and lists what to draw with everything the renderer and the hit test need. It runs
// at the start of every frame (before pointer events) and again when the renderer collects the list.
//
// Draw order: canvases by sorting order (then creation order), and within a canvas its nodes depth first
// in sibling order, so later siblings draw on top.

#include <array>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// One extra copy of a graphic (shadow or outline): drawn first, at `offset` in the graphic's local space,
// with every vertex and glyph colour replaced by `color` (then multiplied by the item's `multiply`).
struct DrawEffect {
  Vector2 offset;
  Color color;
};

struct DrawItem {
  Graphic* graphic = nullptr;
  Ref<Graphic> handle;       // reads false once the graphic is gone
  Canvas* canvas = nullptr;  // the canvas it belongs to
  int batch = 0;             // index into DrawList::batches
  int order = 0;             // position in the draw order, bottom first
  Matrix4x4 localToWorld;
  engine::Rect rect;         // the graphic's rect in its local space
  std::array<Vector3, 4> worldCorners{};  // bottom-left, top-left, top-right, bottom-right
  engine::Rect screenRect;   // bounds in screen pixels (screen-space canvases only)
  Color color;               // color() x tint, alpha x canvas-group alpha
  Color multiply;            // what every vertex and glyph colour is multiplied by: tint and group alpha
  float alpha = 1;           // the canvas-group alpha
  bool clipped = false;      // clipRect applies
  engine::Rect clipRect;     // in the root canvas's units
  engine::Rect screenClipRect;  // in screen pixels (screen-space canvases only)
  bool visible = true;       // false for a mask's hidden graphic: hit, not drawn
  bool raycastable = false;  // pointers can hit it
  int firstEffect = 0;
  int effectCount = 0;
};

struct CanvasBatch {
  Canvas* canvas = nullptr;      // the root canvas, or a nested one that overrides sorting
  Canvas* rootCanvas = nullptr;  // whose units clip rectangles use
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  Matrix4x4 rootToWorld;  // the root canvas's local-to-world matrix
  Matrix4x4 worldToRoot;
  float scaleFactor = 1;
  bool screenSpace = true;
  int firstItem = 0;
  int itemCount = 0;
};

struct DrawList {
  std::vector<CanvasBatch> batches;  // bottom first
  std::vector<DrawItem> items;
  std::vector<DrawEffect> effects;
};

// Brings every canvas up to date.
void UpdateCanvases();
// Updates, then returns the list, bottom first.
const DrawList& CollectDrawList();
// The list of the last update, as it was.
const DrawList& CurrentDrawList();

struct RaycastResult {
  Node* node = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Vector2 screenPosition;
  Vector3 worldPosition;
  Vector2 localPosition;  // in the graphic's node
  int order = 0;
};

// Every graphic under a screen point that takes pointers, topmost first, from the last update.
std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
// The topmost one; false when there is none.
bool Raycast(Vector2 screenPoint, RaycastResult& result);

// A screen point in a rect's local space (on its plane); false when the rect is edge-on to the screen
// or its canvas is not in screen space.
bool ScreenPointToLocalPointInRectangle(const Rect& rect, Vector2 screenPoint, Vector2& localPoint);
bool RectangleContainsScreenPoint(const Rect& rect, Vector2 screenPoint);

}  // namespace engine::ui
