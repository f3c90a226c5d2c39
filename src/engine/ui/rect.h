#pragma once
// ui::Rect: the rectangle of a UI node, on the same node as its other UI components. Anchors are
// fractions of the parent's rectangle, the pivot a fraction of this one, the anchored position the
// pivot's offset from the anchor reference point, and sizeDelta what the size adds to the span of the
// anchors. The node's local position is kept equal to anchor reference + anchored position: when the
// parent's size changes the anchored position holds and the node moves; when something moves the node
// directly (a tween of the local position), the anchored position follows.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/templates.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutElement;
class ILayoutController;
class ILayoutElement;
class Mask;
class RectMask2D;
class Shadow;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class Rect final : public Component, public Describable {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 value);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 value);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 value);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 value);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 value);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 value);
  // The lower-left corner relative to the lower-left anchor, and the upper-right one likewise.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 value);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 value);

  // In the node's local space: the pivot is the origin.
  engine::Rect rect() const;
  float width() const { return size().x; }
  float height() const { return size().y; }
  Vector2 size() const;

  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the node to one edge of its parent at `inset` from it, `size` long along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // What a layout group does to a child along one axis: anchors both at `anchor`, the size, and the
  // anchored position, in one step. The group passes its own rect (this one's parent rect) when it has it.
  void SetAxisLayout(int axis, float anchor, float size, float position, const engine::Rect* parentRect = nullptr);

  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // The parent node's Rect, if it has one.
  Rect* parentRect() const;

  // The node's Rect, or null.
  static Rect* Of(const Node& node);
  // The node's Rect, added when missing.
  static Rect& Ensure(Node& node);

  Json Describe(const Node& root) const override;
  // Without anchoredPosition the node's own position is taken as the anchored position.
  static const FieldList& TemplateFields();

  // The UI components on this node, found once and again whenever the node's components change.
  struct Parts {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* rectMask = nullptr;
    Mask* mask = nullptr;
    struct LayoutPart {
      Component* component;
      ILayoutElement* element;
      bool ignoresLayout;  // a LayoutElement with ignoreLayout set (read when the parts were found)
      const LayoutElement* own;
    };
    std::vector<LayoutPart> layoutElements;
    std::vector<ILayoutElement*> layoutInputs;  // the elements that work out their sizes (groups)
    std::vector<std::pair<Component*, ILayoutController*>> layoutControllers;
    std::vector<Shadow*> effects;
    bool any = false;  // some UI component besides the Rect
  };
  const Parts& parts() const {
    if (pass_ != 0 && partsPass_ == pass_) return parts_;
    return RefreshParts();
  }
  // While the canvas pass runs, components don't change, so parts are found once per node per pass.
  static void BeginPass() { pass_ = nextPass_++; }
  static void EndPass() { pass_ = 0; }

  // Used by the canvas pass: moves the node when its anchor reference changed, keeping the anchored
  // position, after taking in any direct move of the node.
  void SyncToParent(const engine::Rect& parentRect) const;
  // A root canvas sets its own size; a canvas that stops being one gives the size back to its anchors.
  void SetCanvasSize(Vector2 size);
  void ReleaseCanvasSize() { canvasSized_ = false; }

 private:
  Vector2 ParentSize() const;
  Vector2 AnchorReference(const engine::Rect& parentRect) const;
  engine::Rect ParentRectValue() const;
  void Sync() const;
  void MoveNode() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_;
  mutable Vector2 anchorReference_;
  // Set by a layout that gives the anchored position: the node is placed from it, not the other way.
  mutable bool placementPending_ = false;
  bool canvasSized_ = false;

  const Parts& RefreshParts() const;
  static inline std::uint64_t pass_ = 0;  // non-zero while a canvas pass runs
  static inline std::uint64_t nextPass_ = 1;

  mutable Parts parts_;
  mutable std::uint64_t partsSignature_ = 0;
  mutable int partsCount_ = -1;
  mutable std::uint64_t partsPass_ = 0;
};

// The base of every UI component but the Rect. It makes sure its node has a Rect.
class UIBehaviour : public Component {
 public:
  Rect& rectTransform() const { return Rect::Ensure(node()); }
  void OnCreate() override { Rect::Ensure(node()); }
};

}  // namespace engine::ui
