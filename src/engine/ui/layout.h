#pragma once
// Automatic layout. Elements report minimum, preferred and flexible sizes (texts from their glyphs,
// images from their sprites, groups from their children, LayoutElement by hand); controllers set sizes
// and positions (layout groups their children, ContentSizeFitter its own node). The canvas pass runs it
// every frame: widths first (sizes bottom-up, then placement top-down), then heights, so a wrapped text's
// height sees its final width.

#include <vector>

#include "engine/text/text_layout.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // -1: no opinion.
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // The highest priority with an opinion wins.
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Controllers of their own node (fitters) run before those of their children (groups).
  virtual bool controlsSelf() const { return false; }
};

// Reads an element's sizes through every active layout element on its node.
namespace LayoutUtility {
// The three sizes along one axis at once.
void GetSizes(const Rect& rect, int axis, float& min, float& preferred, float& flexible);
float GetMinSize(const Rect& rect, int axis);
float GetPreferredSize(const Rect& rect, int axis);
float GetFlexibleSize(const Rect& rect, int axis);
inline float GetMinWidth(const Rect& rect) { return GetMinSize(rect, 0); }
inline float GetPreferredWidth(const Rect& rect) { return GetPreferredSize(rect, 0); }
inline float GetFlexibleWidth(const Rect& rect) { return GetFlexibleSize(rect, 0); }
inline float GetMinHeight(const Rect& rect) { return GetMinSize(rect, 1); }
inline float GetPreferredHeight(const Rect& rect) { return GetPreferredSize(rect, 1); }
inline float GetFlexibleHeight(const Rect& rect) { return GetFlexibleSize(rect, 1); }
}  // namespace LayoutUtility

class LayoutRebuilder {
 public:
  // Runs the layout of the subtree under `rect` now.
  static void ForceRebuildLayoutImmediate(Rect& rect);
  // The two passes over nodes listed parents first (the canvas pass calls this).
  static void Run(const std::vector<Rect*>& preorder);
};

class LayoutElement : public UIBehaviour, public ILayoutElement, public Describable {
 public:
  bool ignoreLayout = false;
  float minWidthValue = -1, minHeightValue = -1;
  float preferredWidthValue = -1, preferredHeightValue = -1;
  float flexibleWidthValue = -1, flexibleHeightValue = -1;
  int priority = 1;

  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
  Json Describe(const Node& root) const override;
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController, public Describable {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  void CalculateLayoutInputHorizontal() override;

  // Active children that take part (not ignoring layout).
  const std::vector<Rect*>& rectChildren() const { return children_; }

 protected:
  void CollectChildren();
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  float totalMin(int axis) const { return totalMin_[axis]; }
  float totalPreferred(int axis) const { return totalPreferred_[axis]; }
  float totalFlexible(int axis) const { return totalFlexible_[axis]; }
  // Anchors the child to the top-left and places it along one axis.
  void SetChildAlongAxis(Rect& child, int axis, float position, float size, float scale = 1) const;
  void SetChildAlongAxisKeepSize(Rect& child, int axis, float position, float scale = 1) const;
  // The group's rect while it places its children (they are all below it).
  engine::Rect ownRect_;


  std::vector<Rect*> children_;
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);
  void GetChildSizes(const Rect& child, int axis, bool controlSize, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;

  // Children's sizes as the input step found them, reused when placing along the same axis.
  struct ChildSizes {
    float min, preferred, flexible;
  };
  std::vector<ChildSizes> sizes_[2];

};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  Json Describe(const Node& root) const override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  Json Describe(const Node& root) const override;
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  Json Describe(const Node& root) const override;

 private:
  void SetCellsAlongAxis(int axis);
};

class ContentSizeFitter : public UIBehaviour, public ILayoutController, public Describable {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  bool controlsSelf() const override { return true; }
  Json Describe(const Node& root) const override;

 private:
  void Fit(int axis);
};

}  // namespace engine::ui
