/*
 * Places a node inside its parent's rectangle from anchors, pivot, size and offset, and caches
 * which UI components share the node. Each sync restores one rule: the node's local x and y equal
 * anchorReference_ plus anchoredPosition_. A mismatch is read as a direct move of the node and
 * folded into anchoredPosition_, after which a changed parent, anchor or pivot yields a new
 * reference and the node follows it. Setters that alter anchors or pivot therefore sync first.
 * Canvas-sized rects opt out of all this.
 */
#include "engine/ui/rect.h"

#include <typeinfo>

#include "engine/template_fields.h"
#include "engine/ui/canvas.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine::ui {

Rect* Rect::Of(const Node& node) {
  // Rect is final and its type information is emitted once (rect.cpp holds its key function), so the
  // address of its type_info identifies it without comparing names.
  const std::type_info& rectType = typeid(Rect);
  for (const auto& component : node.components()) {
    Component* c = component.get();
    if (&typeid(*c) == &rectType) return static_cast<Rect*>(c);
  }
  return nullptr;
}

Rect& Rect::Ensure(Node& node) {
  if (Rect* rect = Of(node)) return *rect;
  return node.Add<Rect>();
}

Rect* Rect::parentRect() const {
  Node* parent = node().parent();
  return parent ? Of(*parent) : nullptr;
}

Vector2 Rect::ParentSize() const {
  const Rect* parent = parentRect();
  return parent ? parent->size() : Vector2{};
}

engine::Rect Rect::ParentRectValue() const {
  const Rect* parent = parentRect();
  return parent ? parent->rect() : engine::Rect{};
}

Vector2 Rect::size() const {
  if (canvasSized_) return sizeDelta_;
  Vector2 parent = ParentSize();
  // The anchors claim a share of the parent and the delta is added: in a parent 200 wide, anchors
  // 0.25 and 0.75 with a delta of 10 give 110. When both anchors are equal, the size is the delta
  // alone.
  return {parent.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          parent.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

engine::Rect Rect::rect() const {
  Vector2 s = size();
  // The local origin sits at the pivot, so a 100 by 50 rect with pivot (0.5, 0) starts at (-50,
  // 0).
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 Rect::AnchorReference(const engine::Rect& parent) const {
  if (canvasSized_) return anchorReference_;
  // The pivot picks the point between the anchors: with anchors 0 and 1 and pivot 0.5, a parent
  // starting at -100 and 200 wide gives 0. Unclamped, so a pivot beyond 0 to 1 extrapolates.
  Vector2 t{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
            Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return {parent.x + parent.width * t.x, parent.y + parent.height * t.y};
}

void Rect::SyncToParent(const engine::Rect& parent) const {
  if (canvasSized_) return;
  Vector3 local = node().localPosition();
  // A position read from a template has not reached the node yet. Without this flag the mismatch
  // would pass for a direct move and overwrite it.
  if (placementPending_) {
    placementPending_ = false;
  } else if (local.x != anchorReference_.x + anchoredPosition_.x ||
             local.y != anchorReference_.y + anchoredPosition_.y) {
    anchoredPosition_ = Vector2{local.x, local.y} - anchorReference_;  // moved directly
  }
  // The direct move above had to be measured from the old reference. If the reference then goes
  // from 100 to 150 with an offset of 10, the node moves from 110 to 160.
  Vector2 reference = AnchorReference(parent);
  Vector2 placed = reference + anchoredPosition_;
  anchorReference_ = reference;
  if (placed.x != local.x || placed.y != local.y) node().SetLocalPosition({placed.x, placed.y, local.z});
}

void Rect::Sync() const { SyncToParent(ParentRectValue()); }

Vector2 Rect::anchoredPosition() const {
  // Even this getter can move the node, since the sync also applies a changed parent.
  Sync();
  return anchoredPosition_;
}

void Rect::SetAnchoredPosition(Vector2 value) {
  Sync();
  anchoredPosition_ = value;
  MoveNode();
}

Vector3 Rect::anchoredPosition3D() const {
  Vector2 p = anchoredPosition();
  return {p.x, p.y, node().localPosition().z};
}

void Rect::SetAnchoredPosition3D(Vector3 value) {
  SetAnchoredPosition({value.x, value.y});
  Vector3 local = node().localPosition();
  node().SetLocalPosition({local.x, local.y, value.z});
}

void Rect::MoveNode() const {
  Vector3 local = node().localPosition();
  Vector2 placed = anchorReference_ + anchoredPosition_;
  node().SetLocalPosition({placed.x, placed.y, local.z});
}

void Rect::SetAnchorMin(Vector2 value) {
  // Takes in any direct move under the old anchors; the second sync then shifts the node to the
  // new reference and leaves anchoredPosition_ as it was.
  Sync();
  anchorMin_ = value;
  Sync();
}

void Rect::SetAnchorMax(Vector2 value) {
  Sync();
  anchorMax_ = value;
  Sync();
}

void Rect::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Sync();
}

void Rect::SetPivot(Vector2 value) {
  Sync();
  pivot_ = value;
  Sync();
}

// Needs no sync, because the anchor reference depends on the parent, anchors and pivot but not on
// the rect's own size.
void Rect::SetSizeDelta(Vector2 value) { sizeDelta_ = value; }

void Rect::SetCanvasSize(Vector2 size) {
  // From now on size() ignores the parent and syncing leaves the node where it is.
  canvasSized_ = true;
  sizeDelta_ = size;
  anchorMin_ = anchorMax_ = Vector2{};
  pivot_ = {0.5f, 0.5f};
}

Vector2 Rect::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

void Rect::SetOffsetMin(Vector2 value) {
  // offsetMin() syncs, so anchoredPosition_ is current below. With size 100, pivot 0.5 and
  // position 0, moving the minimum from -50 to -30 gives size 80 and position 10, and the maximum
  // stays at 50.
  Vector2 offset = value - offsetMin();
  sizeDelta_ -= offset;
  SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(offset, Vector2::one - pivot_));
}

Vector2 Rect::offsetMax() const { return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_); }

void Rect::SetOffsetMax(Vector2 value) {
  Vector2 offset = value - offsetMax();
  sizeDelta_ += offset;
  // Weighting by the pivot keeps the minimum corner fixed while the maximum moves.
  SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(offset, pivot_));
}

void Rect::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vector2 parent = ParentSize();
  Vector2 delta = sizeDelta_;
  // Solves size() for the delta: 150 wanted in a parent 200 wide with anchors 0 and 1 stores -50.
  delta[i] = size - parent[i] * (anchorMax_[i] - anchorMin_[i]);
  sizeDelta_ = delta;
}

void Rect::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  Sync();
  Vector2 min = anchorMin_, max = anchorMax_;
  min[axis] = anchor;
  max[axis] = anchor;
  anchorMin_ = min;
  anchorMax_ = max;
  Vector2 delta = sizeDelta_;
  delta[axis] = size;
  sizeDelta_ = delta;
  Vector2 position = anchoredPosition_;
  // Converts the inset to a pivot position: size 40, pivot 0.5 and inset 10 give 30 from the left
  // edge, or -30 from the right, where inward is negative.
  position[axis] = fromEnd ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
  // Re-anchor without treating the old position as a direct move.
  anchorReference_ = AnchorReference(ParentRectValue());
  anchoredPosition_ = position;
  MoveNode();
}

void Rect::SetAxisLayout(int axis, float anchor, float size, float position, const engine::Rect* parentRect) {
  engine::Rect parent = parentRect ? *parentRect : ParentRectValue();
  SyncToParent(parent);
  // The sync has already brought the reference up to date, so with anchors and size unchanged only
  // the position can differ, and a repeated layout with equal results moves nothing more.
  if (anchorMin_[axis] == anchor && anchorMax_[axis] == anchor && sizeDelta_[axis] == size) {
    if (anchoredPosition_[axis] == position) return;
    anchoredPosition_[axis] = position;
    MoveNode();
    return;
  }
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  // Recomputed directly rather than by another sync, which would take the node's old place for a
  // direct move.
  anchorReference_ = AnchorReference(parent);
  anchoredPosition_[axis] = position;
  MoveNode();
}

std::array<Vector3, 4> Rect::GetLocalCorners() const {
  engine::Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> Rect::GetWorldCorners() const {
  // Ancestors first, so every local position on the way is current.
  std::vector<const Rect*> chain;
  Canvas* top = nullptr;
  for (const Rect* r = this; r; r = r->parentRect()) {
    chain.push_back(r);
    if (Canvas* c = r->parts().canvas; c && c->enabled()) top = c;
  }
  // The outermost enabled canvas is placed before the syncs, as each of them reads its parent's
  // rect.
  if (top) top->Place();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
  auto corners = GetLocalCorners();
  Matrix4x4 m = node().localToWorldMatrix();
  for (auto& c : corners) c = m.MultiplyPoint3x4(c);
  return corners;
}

const Rect::Parts& Rect::RefreshParts() const {
  // Components are only ever appended, so any change shows in the count or in the last one, whose slot
  // and generation identify it for good (even when a new component reuses an old one's address).
  const auto& components = node().components();
  int count = static_cast<int>(components.size());
  std::uint64_t signature = 0;
  if (count > 0) {
    const Component& last = *components.back();
    // Slot in the high half, generation in the low: slot 3, generation 2 becomes 3 * 2^32 + 2.
    signature = (static_cast<std::uint64_t>(last.slotIndex()) << 32) | last.slotGeneration();
  }
  partsPass_ = pass_;
  if (signature == partsSignature_ && count == partsCount_) {
    // ignoreLayout is a plain field that can change while the component list does not, so it is
    // reread even when the cache holds.
    for (auto& part : parts_.layoutElements) part.ignoresLayout = part.own && part.own->ignoreLayout;
    return parts_;
  }
  partsSignature_ = signature;
  partsCount_ = count;
  parts_ = Parts{};
  for (const auto& owned : components) {
    Component* c = owned.get();
    if (c == this) continue;
    // For the single parts the first component of a kind wins. Disabled ones are cached too, so
    // users must test enabled() themselves, as GetWorldCorners does.
    if (auto* g = dynamic_cast<Graphic*>(c); g && !parts_.graphic) parts_.graphic = g;
    if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && !parts_.canvas) parts_.canvas = canvas;
    if (auto* group = dynamic_cast<CanvasGroup*>(c); group && !parts_.group) parts_.group = group;
    if (auto* mask = dynamic_cast<RectMask2D*>(c); mask && !parts_.rectMask) parts_.rectMask = mask;
    if (auto* mask = dynamic_cast<Mask*>(c); mask && !parts_.mask) parts_.mask = mask;
    if (auto* element = dynamic_cast<ILayoutElement*>(c)) {
      auto* own = dynamic_cast<const LayoutElement*>(c);
      parts_.layoutElements.push_back({c, element, own && own->ignoreLayout, own});
      // Only groups go into layoutInputs; being controllers as well, they also land in
      // layoutControllers below.
      if (dynamic_cast<LayoutGroup*>(c)) parts_.layoutInputs.push_back(element);
    }
    if (auto* controller = dynamic_cast<ILayoutController*>(c)) parts_.layoutControllers.emplace_back(c, controller);
    if (auto* effect = dynamic_cast<Shadow*>(c)) parts_.effects.push_back(effect);
    if (dynamic_cast<UIBehaviour*>(c)) parts_.any = true;
  }
  return parts_;
}

const FieldList& Rect::TemplateFields() {
  static const FieldList list{
      fields::Member("anchorMin", &Rect::anchorMin_),
      fields::Member("anchorMax", &Rect::anchorMax_),
      fields::Member("pivot", &Rect::pivot_),
      fields::Member("sizeDelta", &Rect::sizeDelta_),
      fields::Custom<Rect>(
          "anchoredPosition",
          [](Rect& rect, const Json& j, const std::string& key, TemplateContext&) {
            // A missing key leaves both the position and the pending flag alone, so the node's own
            // local position still counts.
            if (!j.contains(key)) return;
            fields::Read(j, key, rect.anchoredPosition_);
            rect.placementPending_ = true;
          },
          [](const Rect& rect, const Node&) { return fields::ToJson(rect.anchoredPosition()); }),
  };
  return list;
}

Json Rect::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(Rect, Rect::TemplateFields());

}  // namespace engine::ui
