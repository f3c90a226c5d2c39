/*
 * Sizes and places UI rects in four passes, run by LayoutRebuilder::Run: horizontal inputs,
 * horizontal control, vertical inputs, vertical control. Inputs go from children to parents and
 * gather the sizes a group needs; control goes from parents to children and hands out the room. A
 * group collects its children in the horizontal input pass and keeps that list for the later
 * passes, so the order can't be changed. LayoutUtility merges what the elements on one node answer
 * into a minimum, preferred and flexible size. The field lists at the end serve both templates and
 * Describe.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/template_fields.h"

namespace engine::ui {
namespace {

// Layout runs over active nodes only, so a component counts when it is enabled.
bool Usable(const Component* c) { return c && c->enabled() && !c->destroyPending(); }

// The highest priority with an answer wins, and among equals the largest value. Answers of 50 and
// 80 at priority 1 and 200 at priority 0 give 80. A negative answer means no opinion: it is
// skipped before maxPriority is raised, so it doesn't hide lower priorities.
template <class Property>
float GetLayoutProperty(const Rect& rect, Property property, float fallback) {
  float value = fallback;
  int maxPriority = INT_MIN;
  for (const auto& part : rect.parts().layoutElements) {
    if (part.ignoresLayout || !Usable(part.component)) continue;
    const ILayoutElement* element = part.element;
    int priority = element->layoutPriority();
    if (priority < maxPriority) continue;
    float v = property(*element);
    if (v < 0) continue;
    if (priority > maxPriority) {
      value = v;
      maxPriority = priority;
    } else if (v > value) {
      value = v;
    }
  }
  return value;
}

// One enabled component that ignores layout takes the whole node out of its parent's group.
bool IgnoresLayout(const Rect& rect) {
  for (const auto& part : rect.parts().layoutElements)
    if (part.ignoresLayout && Usable(part.component)) return true;
  return false;
}

// Clamps as the layout maths expects when min > max: below min gives min, else at most max.
float ClampLoose(float value, float min, float max) {
  // std::clamp doesn't allow min above max, which can happen here. With min 100 and max 60, 80
  // gives 100 but 120 gives 60.
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

// Lists parents before their children; Run relies on this and walks the list backwards for the
// inputs. An inactive node, or a child without a Rect, cuts off everything below it.
void CollectPreorder(Rect& rect, std::vector<Rect*>& out) {
  if (!rect.node().activeInHierarchy()) return;
  out.push_back(&rect);
  Node& node = rect.node();
  for (int i = 0; i < node.ChildCount(); ++i)
    if (Rect* child = Rect::Of(*node.Child(i))) CollectPreorder(*child, out);
}

}  // namespace

namespace LayoutUtility {

void GetSizes(const Rect& rect, int axis, float& min, float& preferred, float& flexible) {
  // Each size is the largest opinion among the elements of the highest priority that has one.
  float values[3] = {0, 0, 0};
  // Kept per size, so one element can decide the minimum while another of lower priority supplies
  // a preferred size that the first leaves negative.
  int priorities[3] = {INT_MIN, INT_MIN, INT_MIN};
  for (const auto& part : rect.parts().layoutElements) {
    if (part.ignoresLayout || !Usable(part.component)) continue;
    const ILayoutElement& e = *part.element;
    int priority = e.layoutPriority();
    float v[3] = {axis == 0 ? e.minWidth() : e.minHeight(), axis == 0 ? e.preferredWidth() : e.preferredHeight(),
                  axis == 0 ? e.flexibleWidth() : e.flexibleHeight()};
    for (int k = 0; k < 3; ++k) {
      // The same rule as GetLayoutProperty, applied to all three sizes in one walk; a change to
      // one has to be made in the other.
      if (v[k] < 0 || priority < priorities[k]) continue;
      if (priority > priorities[k] || v[k] > values[k]) values[k] = v[k];
      priorities[k] = priority;
    }
  }
  min = values[0];
  // Preferred never falls below the minimum: 80 and 50 give 80 for both.
  preferred = std::max(values[0], values[1]);
  flexible = values[2];
}

float GetMinSize(const Rect& rect, int axis) {
  return GetLayoutProperty(rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.minWidth() : e.minHeight(); }, 0);
}

float GetPreferredSize(const Rect& rect, int axis) {
  float min = GetMinSize(rect, axis);
  float preferred = GetLayoutProperty(
      rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.preferredWidth() : e.preferredHeight(); }, 0);
  // Keeps the same floor as GetSizes, so both ways of asking agree.
  return std::max(min, preferred);
}

float GetFlexibleSize(const Rect& rect, int axis) {
  return GetLayoutProperty(
      rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.flexibleWidth() : e.flexibleHeight(); }, 0);
}

}  // namespace LayoutUtility

void LayoutRebuilder::Run(const std::vector<Rect*>& preorder) {
  // Only groups work out sizes from their children; other elements answer from their own state.
  std::vector<std::pair<Component*, ILayoutElement*>> groups;
  // Backwards through the preorder means children first, so a nested group has its totals ready
  // when its parent asks for them.
  for (auto it = preorder.rbegin(); it != preorder.rend(); ++it) {
    const Rect::Parts& parts = (*it)->parts();
    if (parts.layoutInputs.empty()) continue;
    // The cast finds the component behind the interface, which Run needs for its Usable checks; a
    // null result counts as not usable.
    for (ILayoutElement* element : parts.layoutInputs) groups.emplace_back(dynamic_cast<Component*>(element), element);
  }
  auto inputs = [&](bool horizontal) {
    for (const auto& [component, element] : groups)
      if (Usable(component)) {
        if (horizontal)
          element->CalculateLayoutInputHorizontal();
        else
          element->CalculateLayoutInputVertical();
      }
  };
  // Controllers parents first; on one node those of the node itself (fitters) before its children's.
  std::vector<std::pair<Component*, ILayoutController*>> controllers;
  for (Rect* rect : preorder) {
    const auto& own = rect->parts().layoutControllers;
    if (own.empty()) continue;
    // The first round takes controllers that size their own node, the second the others. A fitter
    // thus sets the node's size before a group on the same node divides it.
    for (int round = 0; round < 2; ++round)
      for (const auto& entry : own)
        if (entry.second->controlsSelf() == (round == 0)) controllers.push_back(entry);
  }
  auto control = [&](bool horizontal) {
    for (const auto& [component, controller] : controllers) {
      // Tested during each pass and not when the list is built, so a component disabled by an
      // earlier step is left out.
      if (!Usable(component)) continue;
      if (horizontal)
        controller->SetLayoutHorizontal();
      else
        controller->SetLayoutVertical();
    }
  };
  // Widths must be final before heights are asked for, since a height can depend on the width: a
  // flexible grid counts its columns from the width that the horizontal control pass gave it.
  inputs(true);
  control(true);
  inputs(false);
  control(false);
}

// Covers this rect and what lies below it; groups further up are not run again.
void LayoutRebuilder::ForceRebuildLayoutImmediate(Rect& rect) {
  std::vector<Rect*> preorder;
  CollectPreorder(rect, preorder);
  Run(preorder);
}

void LayoutGroup::CollectChildren() {
  // The list is rebuilt here and then used by the later passes. It holds plain pointers, so the
  // children must outlive the rebuild.
  children_.clear();
  Node& n = node();
  for (int i = 0; i < n.ChildCount(); ++i) {
    Node* child = n.Child(i);
    if (!child->activeInHierarchy() || child->destroyPending()) continue;
    Rect* rect = Rect::Of(*child);
    // Children that opt out keep their own position and take no room in the group.
    if (!rect || IgnoresLayout(*rect)) continue;
    children_.push_back(rect);
  }
}

// The first pass of a rebuild, hence the place to collect. The overrides call this before they
// measure, or they would work on the previous list.
void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // The value counts through a grid of three by three, row by row. 5 gives column 2 and row 1, so
  // 1.0 across (right) and 0.5 down (middle).
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float available = rectTransform().size()[axis];
  // In a width of 300 with paddings of 10 and 20, content of 100 leaves 170; centred, it starts at
  // 10 + 85 = 95. Content that doesn't fit makes the surplus negative, so centred or right-aligned
  // content starts before the padding.
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// position is the distance from the group's left or top edge to the child's near edge, and the
// result is where the pivot goes. Size 100 with pivot 0.5 at 20 gives 70 across and -70 down: y
// grows upwards and the pivot is measured from the bottom, hence the sign and the 1 - pivot.
void LayoutGroup::SetChildAlongAxis(Rect& child, int axis, float position, float size, float scale) const {
  float pivot = child.pivot()[axis];
  if (axis == 0)
    child.SetAxisLayout(0, 0.0f, size, position + size * pivot * scale, &ownRect_);
  else
    child.SetAxisLayout(1, 1.0f, size, -position - size * (1.0f - pivot) * scale, &ownRect_);
}

void LayoutGroup::SetChildAlongAxisKeepSize(Rect& child, int axis, float position, float scale) const {
  // Passes the child's present size back, so only its position changes.
  SetChildAlongAxis(child, axis, position, child.sizeDelta()[axis], scale);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const Rect& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!controlSize) {
    // A child the group doesn't control has one fixed size, so minimum and preferred are equal and
    // the later interpolation can't alter it.
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
  }
  // Gives at least one share of the spare room, but keeps a larger share the child asks for.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMinimum = combinedPadding, totalPref = combinedPadding, totalFlex = 0;
  // True when the axis runs across the group's direction: a vertical group's widths or a
  // horizontal group's heights. The largest child then sets the total instead of the sum.
  bool alongOtherAxis = isVertical != (axis == 1);
  auto& sizes = sizes_[axis];
  sizes.clear();
  for (Rect* child : children_) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    // Stored before scaling, because SetChildrenAlongAxis applies the scale itself; only the
    // totals below use scaled sizes.
    sizes.push_back({min, preferred, flexible});
    if (useScale) {
      float scale = child->node().localScale()[axis];
      min *= scale;
      preferred *= scale;
      flexible *= scale;
    }
    if (alongOtherAxis) {
      totalMinimum = std::max(min + combinedPadding, totalMinimum);
      totalPref = std::max(preferred + combinedPadding, totalPref);
      totalFlex = std::max(flexible, totalFlex);
    } else {
      // Each child brings one spacing, and the extra one is taken off after the loop. Children of
      // 50 and 70 with spacing 10 and a combined padding of 20 make 20 + 60 + 80 - 10 = 150.
      totalMinimum += min + spacing;
      totalPref += preferred + spacing;
      totalFlex += flexible;
    }
  }
  if (!alongOtherAxis && !children_.empty()) {
    totalMinimum -= spacing;
    totalPref -= spacing;
  }
  // The minimum must not exceed the preferred total, as SetChildrenAlongAxis interpolates between
  // the two.
  totalPref = std::max(totalMinimum, totalPref);
  SetLayoutInputForAxis(totalMinimum, totalPref, totalFlex, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  // Must be refreshed before any child is placed, since SetChildAlongAxis passes it on; the
  // group's own size may have changed since the last pass.
  ownRect_ = rectTransform().rect();
  float size = ownRect_.size()[axis];
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical != (axis == 1);
  float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  int count = static_cast<int>(children_.size());
  const auto& sizes = sizes_[axis];
  // The input pass stores one entry per child in the same order. If the counts differ, each child
  // is measured again.
  bool cached = static_cast<int>(sizes.size()) == count;
  auto sizesOf = [&](int index, const Rect& child, float& min, float& preferred, float& flexible) {
    if (cached) {
      const ChildSizes& c = sizes[static_cast<std::size_t>(index)];
      min = c.min, preferred = c.preferred, flexible = c.flexible;
    } else {
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    }
  };

  if (alongOtherAxis) {
    float innerSize = size - combinedPadding;
    for (int k = 0; k < count; ++k) {
      Rect* child = children_[static_cast<std::size_t>(k)];
      float min, preferred, flexible;
      sizesOf(k, *child, min, preferred, flexible);
      float scale = useScale ? child->node().localScale()[axis] : 1.0f;
      // A child without flexible size stops at its preferred size, a flexible one takes the inner
      // size. In 200 with a padding of 20, a child with minimum 50 and preferred 120 gets 120, or
      // 180 if flexible.
      float required = ClampLoose(innerSize, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxis(*child, axis, start, required, scale);
      } else {
        // The child keeps its size and is aligned within the room it was given: 100 wide in a cell
        // of 180, centred, starts 40 further in.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxisKeepSize(*child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }

  float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexibleMultiplier = 0;
  // Room beyond the preferred total goes to flexible children by share: 60 over a total of 3 is 20
  // per share, so a child with 2 gets 40 more. If nothing is flexible, the whole run is moved by
  // the alignment instead. The padding is subtracted there because GetStartOffset adds it again.
  float surplus = size - totalPreferred(axis);
  if (surplus > 0) {
    if (totalFlexible(axis) == 0)
      position = GetStartOffset(axis, totalPreferred(axis) - combinedPadding);
    else if (totalFlexible(axis) > 0)
      flexibleMultiplier = surplus / totalFlexible(axis);
  }
  float minMaxLerp = 0;
  // Between the totals each child gets the same fraction of its own range: minimum 100, preferred
  // 200 and a size of 150 give 0.5, so a child of 20 to 60 becomes 40. Equal totals would divide
  // by zero and keep 0. Below the minimum the clamp also gives 0, so children overflow rather than
  // shrink further.
  if (totalMin(axis) != totalPreferred(axis))
    minMaxLerp = Mathf::Clamp01((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)));
  for (int k = 0; k < count; ++k) {
    // Only the order of placing is reversed; the index still matches the child with its stored
    // sizes.
    int index = reverseArrangement ? count - 1 - k : k;
    Rect* child = children_[static_cast<std::size_t>(index)];
    float min, preferred, flexible;
    sizesOf(index, *child, min, preferred, flexible);
    float scale = useScale ? child->node().localScale()[axis] : 1.0f;
    float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(*child, axis, position, childSize, scale);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxisKeepSize(*child, axis, position + offsetInCell, scale);
    }
    // Advances by the scaled size, the room the child really takes up.
    position += childSize * scale + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  // The second argument says whether the group stacks vertically. For a row, axis 0 adds the
  // children up and axis 1 takes the largest.
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  // For a column the roles swap: widths take the largest child, heights are added up in the
  // vertical pass.
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(children_.size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    // Rounds up, so 7 children in 3 rows need 3 columns. The small subtraction keeps float error
    // from adding a column to an exact division.
    minColumns = preferredColumns = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
  } else {
    // A flexible grid can shrink to one column but would like to be about square: 10 children
    // prefer 4 columns.
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  float pad = static_cast<float>(padding.horizontal());
  // n columns have n - 1 gaps, so one spacing comes off: 3 columns of 100 with spacing 10 take 320
  // plus padding. The -1 stands for no flexible size, which GetSizes skips.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(children_.size());
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = std::max(1, constraintCount);
  } else {
    // Already the final width, as the horizontal control pass has run by now.
    float width = rectTransform().size().x;
    // One spacing is added to the width because the last column has no gap after it. A width of
    // 320 with cells of 100 and spacing 10 gives 330 / 110 = 3; the 0.001 stops rounding from
    // losing the third column.
    int cellCountX = std::max(1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                                             (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
  }
  float space = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  // The row count is settled, so minimum and preferred height are the same.
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  int count = static_cast<int>(children_.size());
  ownRect_ = rectTransform().rect();
  if (axis == 0) {
    // Sizes only; both positions are set in the vertical pass, once the rows are known.
    for (Rect* child : children_) {
      child->SetAxisLayout(0, 0.0f, cellSize.x, child->anchoredPosition().x, &ownRect_);
      child->SetAxisLayout(1, 1.0f, cellSize.y, child->anchoredPosition().y, &ownRect_);
    }
    return;
  }
  // With no children the clamps below would get an upper bound of 0 under a lower bound of 1,
  // which std::clamp doesn't allow.
  if (count == 0) return;
  Vector2 size = rectTransform().size();
  int cellCountX = 1, cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = std::max(1, constraintCount);
    // Integer division rounded up: 7 children in 3 columns need 2 + 1 rows.
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = std::max(1, constraintCount);
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    auto fit = [](float available, float cell, float gap) {
      // Cells that take no room fit without limit; this also avoids dividing by zero. The clamps
      // below bring the count back to the number of children.
      if (cell + gap <= 0) return INT_MAX;
      return std::max(1, static_cast<int>(std::floor((available + gap + 0.001f) / (cell + gap))));
    };
    cellCountX = fit(size.x - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
    cellCountY = fit(size.y - static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
  }
  // The remainder picks the right-hand corners and the quotient the lower ones, so 3 is lower
  // right.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == StartAxis::Horizontal) {
    perMainAxis = cellCountX;
    // Counts the columns and rows really used, so alignment works on the occupied area: 2 children
    // where 5 columns fit use 2, and are centred as a pair.
    actualX = std::clamp(cellCountX, 1, count);
    actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(perMainAxis))));
  } else {
    perMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(perMainAxis))));
  }
  Vector2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                   static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
  Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    int x, y;
    if (startAxis == StartAxis::Horizontal) {
      // With 3 per line, child 5 lands in column 2 of row 1; filling downwards it lands in column
      // 1 at row 2.
      x = i % perMainAxis;
      y = i / perMainAxis;
    } else {
      x = i / perMainAxis;
      y = i % perMainAxis;
    }
    // Mirrors within the used columns, so with 3 of them a right-hand start puts the first child
    // in column 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    Rect& child = *children_[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
  }
}

void ContentSizeFitter::Fit(int axis) {
  FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (fit == FitMode::Unconstrained) return;
  Rect& rect = rectTransform();
  // Asks the elements on the fitter's own node, so a group there answers with the totals from the
  // input pass just before.
  float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
  rect.SetSizeWithCurrentAnchors(static_cast<Axis>(axis), size);
}

namespace {

// Every layout group's. padding: [left, right, top, bottom]; childAlignment: 0 upper left ... 8 lower right.
const FieldList& GroupFields() {
  static const FieldList list{
      fields::Custom<LayoutGroup>(
          "padding",
          [](LayoutGroup& group, const Json& j, const std::string& key, TemplateContext&) {
            const Json& padding = fields::Field(j, key);
            // Anything but an array of four leaves the padding as it was.
            if (padding.is_array() && padding.size() == 4)
              group.padding = {padding[0].get<int>(), padding[1].get<int>(), padding[2].get<int>(),
                               padding[3].get<int>()};
          },
          [](const LayoutGroup& group, const Node&) {
            const auto& p = group.padding;
            return Json::array({p.left, p.right, p.top, p.bottom});
          }),
      fields::Member("childAlignment", &LayoutGroup::childAlignment),
  };
  return list;
}

const FieldList& HVFields() {
  using Group = HorizontalOrVerticalLayoutGroup;
  // Both directions share one list, since these members belong to their common base.
  static const FieldList list = fields::Join(GroupFields(), {
      fields::Member("spacing", &Group::spacing),
      fields::Member("childForceExpandWidth", &Group::childForceExpandWidth),
      fields::Member("childForceExpandHeight", &Group::childForceExpandHeight),
      fields::Member("childControlWidth", &Group::childControlWidth),
      fields::Member("childControlHeight", &Group::childControlHeight),
      fields::Member("childScaleWidth", &Group::childScaleWidth),
      fields::Member("childScaleHeight", &Group::childScaleHeight),
      fields::Member("reverseArrangement", &Group::reverseArrangement),
  });
  return list;
}

// startCorner: 0 upper left, 1 upper right, 2 lower left, 3 lower right. startAxis: 0 horizontal,
// 1 vertical. constraint: 0 flexible, 1 fixed column count, 2 fixed row count.
const FieldList& GridFields() {
  static const FieldList list = fields::Join(GroupFields(), {
      fields::Member("startCorner", &GridLayoutGroup::startCorner),
      fields::Member("startAxis", &GridLayoutGroup::startAxis),
      fields::Member("cellSize", &GridLayoutGroup::cellSize),
      fields::Member("spacing", &GridLayoutGroup::spacing),
      fields::Member("constraint", &GridLayoutGroup::constraint),
      fields::Member("constraintCount", &GridLayoutGroup::constraintCount),
  });
  return list;
}

// Fit modes: 0 unconstrained, 1 min size, 2 preferred.
const FieldList& FitterFields() {
  static const FieldList list{
      fields::Member("horizontalFit", &ContentSizeFitter::horizontalFit),
      fields::Member("verticalFit", &ContentSizeFitter::verticalFit),
  };
  return list;
}

// A size of -1 is unset.
const FieldList& ElementFields() {
  // The names drop the Value suffix of the members behind them. Sizes left negative are passed
  // over, so another element on the node can still supply them.
  static const FieldList list{
      fields::Member("ignoreLayout", &LayoutElement::ignoreLayout),
      fields::Member("minWidth", &LayoutElement::minWidthValue),
      fields::Member("minHeight", &LayoutElement::minHeightValue),
      fields::Member("preferredWidth", &LayoutElement::preferredWidthValue),
      fields::Member("preferredHeight", &LayoutElement::preferredHeightValue),
      fields::Member("flexibleWidth", &LayoutElement::flexibleWidthValue),
      fields::Member("flexibleHeight", &LayoutElement::flexibleHeightValue),
      fields::Member("layoutPriority", &LayoutElement::priority),
  };
  return list;
}

}  // namespace

// Each component describes itself with the same list it is registered with below, so a field added
// to a list reaches both.
Json HorizontalLayoutGroup::Describe(const Node& root) const { return DescribeFields(*this, HVFields(), root); }
Json VerticalLayoutGroup::Describe(const Node& root) const { return DescribeFields(*this, HVFields(), root); }
Json GridLayoutGroup::Describe(const Node& root) const { return DescribeFields(*this, GridFields(), root); }
Json ContentSizeFitter::Describe(const Node& root) const { return DescribeFields(*this, FitterFields(), root); }
Json LayoutElement::Describe(const Node& root) const { return DescribeFields(*this, ElementFields(), root); }

HALVIK_COMPONENT(HorizontalLayoutGroup, HVFields());
HALVIK_COMPONENT(VerticalLayoutGroup, HVFields());
HALVIK_COMPONENT(GridLayoutGroup, GridFields());
HALVIK_COMPONENT(ContentSizeFitter, FitterFields());
HALVIK_COMPONENT(LayoutElement, ElementFields());

}  // namespace engine::ui
