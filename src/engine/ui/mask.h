#pragma once
// Rectangular clipping. RectMask2D clips everything below it to its rect shrunk by `padding` (left,
// bottom, right, top insets in its own units); what is clipped away is neither drawn nor hit. Mask clips
// the same way to its rect (no shapes); with showMaskGraphic false its own graphic is not drawn but still
// takes pointers. Nested masks clip to the intersection; a canvas that overrides sorting starts afresh.

#include "engine/ui/rect.h"

namespace engine::ui {

class RectMask2D : public UIBehaviour, public Describable {
 public:
  // Insets: x left, y bottom, z right, w top.
  Vector4 padding() const { return padding_; }
  void SetPadding(Vector4 padding) { padding_ = padding; }
  // The clip rectangle in the node's local space.
  engine::Rect clipRect() const;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  Vector4 padding_;
};

class Mask : public UIBehaviour, public Describable {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool value) { showMaskGraphic_ = value; }
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace engine::ui
