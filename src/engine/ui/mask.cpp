/*
 * Insets a node's rect to get its clip rectangle, and keeps one field list per mask type that
 * serves both its description and its registration.
 */
#include "engine/ui/mask.h"

#include "engine/template_fields.h"

namespace engine::ui {

engine::Rect RectMask2D::clipRect() const {
  engine::Rect r = rectTransform().rect();
  // A rect from (-50, -25) to (50, 25) with padding (10, 5, 20, 0) clips to (-40, -20) to (30,
  // 25).
  return engine::Rect::MinMaxRect(r.xMin() + padding_.x, r.yMin() + padding_.y, r.xMax() - padding_.z,
                                  r.yMax() - padding_.w);
}

// padding: [left, bottom, right, top].
const FieldList& RectMask2D::TemplateFields() {
  static const FieldList list{fields::Member("padding", &RectMask2D::padding_)};
  return list;
}

Json RectMask2D::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

const FieldList& Mask::TemplateFields() {
  static const FieldList list{fields::Member("showMaskGraphic", &Mask::showMaskGraphic_)};
  return list;
}

Json Mask::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(RectMask2D, RectMask2D::TemplateFields());
HALVIK_COMPONENT(Mask, Mask::TemplateFields());

}  // namespace engine::ui
