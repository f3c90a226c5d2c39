/*
 * Flattens the live canvas hierarchies into one sorted list of drawable graphics and answers
 * pointer queries from it. UpdateCanvases places the roots, Collect lists each tree with parents
 * first, the layout runs over the collected rects, Geometry passes transforms, alpha and clips
 * down, and Emit sorts the batches and writes the items. The stages share one static Pass that is
 * refilled by each update. Raycasts read the list as last built, so they miss later changes, while
 * the two rectangle queries use the nodes' current matrices.
 */
#include "engine/ui/canvas_update.h"

#include <algorithm>
#include <cmath>

#include "engine/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine::ui {
namespace {

// One visited node. The parent is an index, not a pointer, because the vector can reallocate while
// it grows; it is smaller than the node's own index, which Geometry relies on.
struct Entry {
  Node* node = nullptr;
  Rect* rect = nullptr;  // null for a node without one
  int parent = -1;       // index, -1 for a root canvas
  int batch = 0;         // which sorting group draws it
  engine::Rect local;  // its rect in its local space
  Matrix4x4 toRoot = Matrix4x4::identity;  // local to the batch's root canvas
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;     // its own graphic's clip, in root canvas units
  engine::Rect clip;
  bool childClipped = false;  // what its children inherit
  engine::Rect childClip;
  Canvas* canvas = nullptr;
  bool raycaster = false;
};

// Nodes that are sorted as a unit. `canvas` gives the sorting order and `root` the units and
// matrix; they are the same for a root canvas. `sequence` settles ties.
struct BatchInfo {
  Canvas* canvas;
  Canvas* root;
  int sortingOrder;
  std::uint64_t sequence;
  std::vector<int> entries;
};

struct Pass {
  std::vector<Entry> entries;
  std::vector<BatchInfo> batches;
  std::vector<Rect*> preorder;
  std::vector<Canvas*> roots;
  DrawList list;
  std::uint64_t sequence = 0;
};

// A single static instance, so the vectors keep their capacity between frames and the list stays
// readable after an update.
Pass& P() {
  static Pass pass;
  return pass;
}

// Inside the pass every node visited is active, so a component only needs to be enabled.
bool Usable(const Component* c) { return c && c->enabled() && !c->destroyPending(); }

Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

bool ScreenSpace(RenderMode mode) { return mode != RenderMode::WorldSpace; }

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // The inner max calls turn disjoint rects into an empty one instead of a negative size: 0..10
  // and 20..30 give 20..20, width 0.
  return engine::Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Affine transforms written out, as the pass does a few thousand of them.
inline Vector3 Apply(const Matrix4x4& m, float x, float y) {
  // The matrix is column-major and the point has z = 0, so the third column is left out.
  return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], m[2] * x + m[6] * y + m[14]};
}

// parent * TRS(local), with the common case of no rotation and no scale as a translation only.
Matrix4x4 Child(const Matrix4x4& parent, const Node& node) {
  Vector3 p = node.localPosition();
  Quaternion q = node.localRotation();
  Vector3 s = node.localScale();
  // w needs no test: a unit quaternion with x, y and z at 0 has w of 1 or -1, and both mean no
  // rotation.
  if (q.x == 0 && q.y == 0 && q.z == 0 && s.x == 1 && s.y == 1 && s.z == 1) {
    Matrix4x4 m = parent;
    m[12] = parent[0] * p.x + parent[4] * p.y + parent[8] * p.z + parent[12];
    m[13] = parent[1] * p.x + parent[5] * p.y + parent[9] * p.z + parent[13];
    m[14] = parent[2] * p.x + parent[6] * p.y + parent[10] * p.z + parent[14];
    return m;
  }
  return parent * Matrix4x4::TRS(p, q, s);
}

// The rect's corners through `m`, and their bounds in x and y.
void Project(const engine::Rect& r, const Matrix4x4& m, std::array<Vector3, 4>& corners, engine::Rect& bounds) {
  // The corner order, bottom-left, top-left, top-right, bottom-right, is the one
  // DrawItem::worldCorners promises.
  corners = {Apply(m, r.xMin(), r.yMin()), Apply(m, r.xMin(), r.yMax()), Apply(m, r.xMax(), r.yMax()),
             Apply(m, r.xMax(), r.yMin())};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
    y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
  }
  bounds = engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

// The size is the anchors' share of the parent plus sizeDelta, with the local origin at the pivot.
// A parent width of 200, anchors 0.25 to 0.75 and a delta of 10 give 110; a pivot of 0.5 then puts
// the left edge at -55.
engine::Rect LocalRect(const Rect& rect, Vector2 parentSize) {
  Vector2 anchorMin = rect.anchorMin(), anchorMax = rect.anchorMax(), delta = rect.sizeDelta();
  Vector2 size{parentSize.x * (anchorMax.x - anchorMin.x) + delta.x, parentSize.y * (anchorMax.y - anchorMin.y) + delta.y};
  Vector2 pivot = rect.pivot();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Adds the node and its subtree depth first; an inactive or dying node drops its whole subtree. A
// node without a rect still gets an entry, so transforms and inherited state pass through it.
// `batch` is by value, so an override affects this subtree and not the siblings.
void Collect(Pass& pass, Node& node, int parent, int batch) {
  if (!node.activeInHierarchy() || node.destroyPending()) return;
  Rect* rect = Rect::Of(node);
  if (!rect) {
    // A UI component whose node lost (or never got) its rect gets one back.
    for (const auto& c : node.components())
      if (dynamic_cast<UIBehaviour*>(c.get())) {
        rect = &Rect::Ensure(node);
        break;
      }
  }
  Canvas* canvas = rect ? rect->parts().canvas : nullptr;
  // A nested canvas that overrides sorting opens its own batch but keeps the enclosing root, since
  // clips and transforms stay in that root's units. The root itself has parent -1 and already has
  // its batch.
  if (parent >= 0 && Usable(canvas) && canvas->overrideSorting()) {
    BatchInfo nested{canvas, pass.batches[static_cast<std::size_t>(batch)].root, canvas->sortingOrder(),
                     pass.sequence++, {}};
    pass.batches.push_back(std::move(nested));
    batch = static_cast<int>(pass.batches.size()) - 1;
  }
  int index = static_cast<int>(pass.entries.size());
  Entry& entry = pass.entries.emplace_back();
  entry.node = &node;
  entry.rect = rect;
  entry.parent = parent;
  entry.batch = batch;
  pass.batches[static_cast<std::size_t>(batch)].entries.push_back(index);
  if (rect) pass.preorder.push_back(rect);
  // The recursion grows `entries`, which can invalidate `entry`; hand down the index and don't use
  // the reference after this point.
  for (int i = 0; i < node.ChildCount(); ++i) Collect(pass, *node.Child(i), index, batch);
}

// One forward loop is enough because parents come before their children, so the parent's values
// are final when a child reads them. Must run after the layout, as it reads the sizes and
// positions that the layout may set.
void Geometry(Pass& pass) {
  for (std::size_t i = 0; i < pass.entries.size(); ++i) {
    Entry& e = pass.entries[i];
    const Entry* parent = e.parent >= 0 ? &pass.entries[static_cast<std::size_t>(e.parent)] : nullptr;
    if (e.rect) {
      if (parent) {
        // Stays ahead of LocalRect and Child, which read the rect and the node's position.
        e.rect->SyncToParent(parent->local);
        e.local = LocalRect(*e.rect, parent->local.size());
      } else {
        e.local = e.rect->rect();
      }
    } else {
      // An empty rect means children's anchors span nothing here, so their size is just their
      // sizeDelta.
      e.local = engine::Rect{};
    }
    Node& node = *e.node;
    if (parent) {
      e.toRoot = Child(parent->toRoot, node);
      e.alpha = parent->alpha;
      e.blocks = parent->blocks;
      e.clipped = parent->childClipped;
      e.clip = parent->childClip;
      e.canvas = parent->canvas;
      e.raycaster = parent->raycaster;
    } else {
      // The root's own pose is left out here and comes in through rootToWorld in Emit.
      e.toRoot = Matrix4x4::identity;
    }
    e.childClipped = e.clipped;
    e.childClip = e.clip;
    if (!e.rect) continue;
    const Rect::Parts& parts = e.rect->parts();
    if (Usable(parts.canvas)) {
      e.canvas = parts.canvas;
      // Each usable canvas replaces the inherited value, so graphics under a nested canvas without
      // a raycaster take no pointers even if the root has one.
      e.raycaster = Usable(node.Get<GraphicRaycaster>());
      // A canvas sorted on its own is not clipped by masks above it.
      if (parent && parts.canvas->overrideSorting()) e.clipped = e.childClipped = false;
    }
    if (Usable(parts.group)) {
      const CanvasGroup& g = *parts.group;
      // With an inherited alpha of 0.5 and a group alpha of 0.8, the result is 0.4, or 0.8 when
      // the group ignores its parents.
      if (g.ignoreParentGroups()) {
        e.alpha = g.alpha();
        e.blocks = g.blocksRaycasts();
      } else {
        e.alpha *= g.alpha();
        e.blocks = e.blocks && g.blocksRaycasts();
      }
    }
    // A mask clips what is below it, not its own graphic.
    engine::Rect maskRect;
    bool masks = false;
    // A rect mask wins over a plain mask on the same node. Padding moves the edges inward in the
    // order left, bottom, right, top.
    if (Usable(parts.rectMask)) {
      Vector4 pad = parts.rectMask->padding();
      maskRect = engine::Rect::MinMaxRect(e.local.xMin() + pad.x, e.local.yMin() + pad.y, e.local.xMax() - pad.z,
                                          e.local.yMax() - pad.w);
      masks = true;
    } else if (Usable(parts.mask)) {
      maskRect = e.local;
      masks = true;
    }
    if (masks) {
      std::array<Vector3, 4> corners;
      engine::Rect inRoot;
      // Clips are kept as axis-aligned bounds in root units, so a rotated mask clips to its
      // bounding box. Nested masks intersect and can only narrow the area.
      Project(maskRect, e.toRoot, corners, inRoot);
      e.childClip = e.childClipped ? Intersect(e.childClip, inRoot) : inRoot;
      e.childClipped = true;
    }
  }
}

// Writes the draw list bottom first. An item's position in `items` is its draw order, and each
// batch owns a contiguous range of items, which ForEachHit walks backwards.
void Emit(Pass& pass) {
  DrawList& list = pass.list;
  list.batches.clear();
  list.items.clear();
  list.effects.clear();
  std::vector<int> order(pass.batches.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Sorts indices and leaves the batches in place. A nested canvas with order -1 under a root with
  // order 0 draws before that root; with equal orders the lower sequence goes first.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const BatchInfo& x = pass.batches[static_cast<std::size_t>(a)];
    const BatchInfo& y = pass.batches[static_cast<std::size_t>(b)];
    if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
    return x.sequence < y.sequence;
  });
  Vector2 screen = ScreenSize();
  for (int b : order) {
    const BatchInfo& info = pass.batches[static_cast<std::size_t>(b)];
    CanvasBatch batch;
    batch.canvas = info.canvas;
    batch.rootCanvas = info.root;
    // Mode, matrix and scale come from the root even for a nested batch, because its entries'
    // toRoot matrices lead to that root.
    batch.renderMode = info.root->renderMode();
    batch.sortingOrder = info.sortingOrder;
    batch.rootToWorld = info.root->node().localToWorldMatrix();
    batch.worldToRoot = batch.rootToWorld.inverse();
    batch.scaleFactor = info.root->scaleFactor();
    batch.screenSpace = ScreenSpace(batch.renderMode);
    batch.firstItem = static_cast<int>(list.items.size());
    int batchIndex = static_cast<int>(list.batches.size());
    Vector2 half = screen * 0.5f;
    for (int index : info.entries) {
      const Entry& e = pass.entries[static_cast<std::size_t>(index)];
      if (!e.rect) continue;
      const Rect::Parts& parts = e.rect->parts();
      Graphic* graphic = parts.graphic;
      if (!Usable(graphic)) continue;
      std::array<Vector3, 4> rootCorners;
      engine::Rect bounds;
      Project(e.local, e.toRoot, rootCorners, bounds);
      if (e.clipped) {
        engine::Rect overlap = Intersect(bounds, e.clip);
        // Skipped graphics get no item, so they can't be hit either. Rects that merely touch the
        // clip's edge count as outside.
        if (overlap.width <= 0 || overlap.height <= 0) continue;  // clipped away entirely
      }
      DrawItem item;
      item.graphic = graphic;
      // The list outlives this pass and the graphic may not, so readers test the handle before
      // using the raw pointer.
      item.handle = Ref<Graphic>(graphic);
      item.canvas = e.canvas;
      item.batch = batchIndex;
      item.localToWorld = batch.rootToWorld * e.toRoot;
      item.rect = e.local;
      for (int k = 0; k < 4; ++k) item.worldCorners[static_cast<std::size_t>(k)] = batch.rootToWorld.MultiplyPoint3x4(rootCorners[static_cast<std::size_t>(k)]);
      item.alpha = e.alpha;
      Color tint = graphic->tint();
      // `multiply` leaves out the graphic's own colour, while `color` includes it. With colour,
      // tint and group alphas all 0.5, multiply.a is 0.25 and color.a is 0.125.
      item.multiply = {tint.r, tint.g, tint.b, tint.a * e.alpha};
      Color c = graphic->color();
      item.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * e.alpha};
      item.clipped = e.clipped;
      item.clipRect = e.clip;
      if (batch.screenSpace) {
        // Root canvas units to pixels.
        auto toScreen = [&](const engine::Rect& r) {
          // The root's origin is the screen centre, hence the half-screen offset. On a 720 pixel
          // wide screen at scale 2, x = -100 becomes -200 + 360 = 160, and a width of 50 becomes
          // 100.
          return engine::Rect(r.x * batch.scaleFactor + half.x, r.y * batch.scaleFactor + half.y,
                              r.width * batch.scaleFactor, r.height * batch.scaleFactor);
        };
        item.screenRect = toScreen(bounds);
        if (e.clipped) item.screenClipRect = toScreen(e.clip);
      }
      // A mask's hidden graphic stays in the list so that it can still take pointers.
      item.visible = !(Usable(parts.mask) && !parts.mask->showMaskGraphic());
      item.raycastable = graphic->raycastTarget() && e.blocks && e.raycaster && batch.screenSpace;
      item.firstEffect = static_cast<int>(list.effects.size());
      for (Shadow* effect : parts.effects) {
        if (!Usable(effect)) continue;
        Color color = effect->effectColor();
        // Uses the graphic's own alpha, without tint or group alpha: those are in `multiply`,
        // which is applied to effects when drawn, and would otherwise count twice.
        if (effect->useGraphicAlpha()) color.a *= c.a;
        for (Vector2 offset : effect->Offsets()) list.effects.push_back({offset, color});
      }
      item.effectCount = static_cast<int>(list.effects.size()) - item.firstEffect;
      item.order = static_cast<int>(list.items.size());
      list.items.push_back(item);
    }
    batch.itemCount = static_cast<int>(list.items.size()) - batch.firstItem;
    list.batches.push_back(batch);
  }
}

// Solves for where the line from `point` along `direction` crosses the plane of a node's local xy.
bool LocalOnPlane(const Matrix4x4& m, Vector3 point, Vector3 direction, Vector2& local) {
  // Solves origin + x*u + y*v = point + t*direction for x and y by Cramer's rule, where u and v
  // are the node's local axes in world space. t is not needed, so hits behind the start point
  // count as well.
  Vector3 origin{m[12], m[13], m[14]};
  Vector3 u{m[0], m[1], m[2]};
  Vector3 v{m[4], m[5], m[6]};
  Vector3 d = -direction;
  Vector3 rhs = point - origin;
  float det = Vector3::Dot(u, Vector3::Cross(v, d));
  // The determinant vanishes when the line runs parallel to the plane or an axis is scaled to
  // zero; `local` is then left untouched.
  if (std::fabs(det) < 1e-12f) return false;
  local.x = Vector3::Dot(rhs, Vector3::Cross(v, d)) / det;
  local.y = Vector3::Dot(u, Vector3::Cross(rhs, d)) / det;
  return true;
}

struct ScreenRay {
  Vector3 point;
  Vector3 direction;
  Vector2 inRoot;  // the screen point in root canvas units
};

// Turns pixels into root units and shoots along the root's local z axis, which works for any pose
// of the root. On a 720 by 1280 screen at scale 2, the point (460, 640) becomes (50, 0). Reads
// only rootToWorld and scaleFactor from the batch.
ScreenRay RayFor(const CanvasBatch& batch, Vector2 screenPoint) {
  Vector2 half = ScreenSize() * 0.5f;
  Vector2 inRoot = (screenPoint - half) / batch.scaleFactor;
  const Matrix4x4& m = batch.rootToWorld;
  return {m.MultiplyPoint3x4({inRoot.x, inRoot.y, 0}), Vector3{m[8], m[9], m[10]}, inRoot};
}

}  // namespace

void UpdateCanvases() {
  Rect::BeginPass();
  // Closes the rect pass on every way out of the function, including an exception.
  struct End {
    ~End() { Rect::EndPass(); }
  } end;
  Pass& pass = P();
  std::size_t lastSize = pass.entries.size();
  pass.entries.clear();
  pass.entries.reserve(lastSize);
  pass.preorder.reserve(lastSize);
  pass.batches.clear();
  pass.preorder.clear();
  pass.roots.clear();
  pass.sequence = 0;
  for (Canvas* canvas : Canvas::all())
    if (canvas->isActiveAndEnabled() && !canvas->destroyPending() && canvas->isRootCanvas())
      pass.roots.push_back(canvas);
  for (Canvas* root : pass.roots) {
    // Placed before its tree is collected and laid out, because the children are sized against the
    // root's rect.
    root->Place();
    // Nested overrides take their numbers during Collect, before the next root does, so at equal
    // orders they draw above their own root and below later roots.
    BatchInfo batch{root, root, root->sortingOrder(), pass.sequence++, {}};
    pass.batches.push_back(std::move(batch));
    Collect(pass, root->node(), -1, static_cast<int>(pass.batches.size()) - 1);
  }
  LayoutRebuilder::Run(pass.preorder);
  Geometry(pass);
  Emit(pass);
}

// The reference points into the shared pass, so the next update overwrites what it shows.
const DrawList& CollectDrawList() {
  UpdateCanvases();
  return P().list;
}

const DrawList& CurrentDrawList() { return P().list; }

namespace {

// Calls `f` with each hit, topmost first, until it returns false.
template <class F>
void ForEachHit(Vector2 screenPoint, F&& f) {
  const DrawList& list = P().list;
  for (int b = static_cast<int>(list.batches.size()) - 1; b >= 0; --b) {
    const CanvasBatch& batch = list.batches[static_cast<std::size_t>(b)];
    if (!batch.screenSpace) continue;
    ScreenRay ray = RayFor(batch, screenPoint);
    for (int i = batch.firstItem + batch.itemCount - 1; i >= batch.firstItem; --i) {
      const DrawItem& item = list.items[static_cast<std::size_t>(i)];
      // The handle test must come before any use of item.graphic, which may be gone since the list
      // was built.
      if (!item.raycastable || !item.handle) continue;
      // The clip is in root units, so it is tested with the root point before the costlier solve
      // for the node's own plane.
      if (item.clipped && !item.clipRect.Contains(ray.inRoot)) continue;
      Vector2 local;
      if (!LocalOnPlane(item.localToWorld, ray.point, ray.direction, local)) continue;
      if (!item.rect.Contains(local) || !item.graphic->IsRaycastLocationValid(local)) continue;
      RaycastResult hit;
      hit.node = &item.graphic->node();
      hit.graphic = item.graphic;
      hit.canvas = item.canvas;
      hit.screenPosition = screenPoint;
      hit.localPosition = local;
      hit.worldPosition = item.localToWorld.MultiplyPoint3x4({local.x, local.y, 0});
      hit.order = item.order;
      if (!f(hit)) return;
    }
  }
}

}  // namespace

std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) {
  std::vector<RaycastResult> hits;
  ForEachHit(screenPoint, [&](const RaycastResult& hit) {
    hits.push_back(hit);
    return true;
  });
  return hits;
}

bool Raycast(Vector2 screenPoint, RaycastResult& result) {
  bool found = false;
  ForEachHit(screenPoint, [&](const RaycastResult& hit) {
    result = hit;
    found = true;
    // Returning false ends the walk at the topmost hit. Without a hit, `result` keeps its old
    // contents.
    return false;
  });
  return found;
}

bool ScreenPointToLocalPointInRectangle(const Rect& rect, Vector2 screenPoint, Vector2& localPoint) {
  Canvas* root = nullptr;
  // Goes on to the top without stopping, so the last usable canvas found, the topmost, is the one
  // used.
  for (const Node* n = &rect.node(); n; n = n->parent())
    if (const Rect* r = Rect::Of(*n); r && Usable(r->parts().canvas)) root = r->parts().canvas;
  if (!root || !ScreenSpace(root->renderMode())) return false;
  // Brings the root's pose and scale up to date before they are read, since this can be called
  // between updates.
  root->Place();
  CanvasBatch batch;
  batch.rootToWorld = root->node().localToWorldMatrix();
  batch.scaleFactor = root->scaleFactor();
  ScreenRay ray = RayFor(batch, screenPoint);
  return LocalOnPlane(rect.node().localToWorldMatrix(), ray.point, ray.direction, localPoint);
}

bool RectangleContainsScreenPoint(const Rect& rect, Vector2 screenPoint) {
  Vector2 local;
  // A purely geometric test: masks, canvas groups and raycast settings play no part, unlike in
  // Raycast.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.rect().Contains(local);
}

}  // namespace engine::ui
