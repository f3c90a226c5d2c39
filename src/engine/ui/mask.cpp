#include "engine/ui/mask.h"

namespace engine::ui {

engine::Rect RectMask2D::clipRect() const {
  engine::Rect r = rectTransform().rect();
  return engine::Rect::MinMaxRect(r.xMin() + padding_.x, r.yMin() + padding_.y, r.xMax() - padding_.z,
                                  r.yMax() - padding_.w);
}

// Template fields of "RectMask2D": padding [left, bottom, right, top].
void ReadRectMask2D(RectMask2D& mask, const Json& j, TemplateContext&) { fields::Read(j, "padding", mask.padding_); }

Json RectMask2D::Describe(const Node&) const { return Json{{"padding", fields_ui::Vec4(padding_)}}; }

// Template fields of "Mask": showMaskGraphic.
void ReadMask(Mask& mask, const Json& j, TemplateContext&) { fields::Read(j, "showMaskGraphic", mask.showMaskGraphic_); }

Json Mask::Describe(const Node&) const { return Json{{"showMaskGraphic", showMaskGraphic_}}; }

HALVIK_COMPONENT(RectMask2D, ReadRectMask2D);
HALVIK_COMPONENT(Mask, ReadMask);

}  // namespace engine::ui
