#pragma once
// Shadow and outline on an image or a text: the graphic is drawn again behind itself in effectColor,
// shifted by effectDistance (the outline four times, to each diagonal). The renderer reads the copies
// from the draw list.

#include <vector>

#include "engine/ui/rect.h"

namespace engine::ui {

class Shadow : public UIBehaviour, public Describable {
 public:
  Color effectColor() const { return effectColor_; }
  void SetEffectColor(Color color) { effectColor_ = color; }
  Vector2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 distance) { effectDistance_ = distance; }
  // Multiply the effect's alpha by the graphic's.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool value) { useGraphicAlpha_ = value; }

  // The offsets at which copies are drawn.
  virtual std::vector<Vector2> Offsets() const { return {effectDistance_}; }
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 protected:
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

class Outline : public Shadow {
 public:
  std::vector<Vector2> Offsets() const override;
  Json Describe(const Node& root) const override;
};

}  // namespace engine::ui
