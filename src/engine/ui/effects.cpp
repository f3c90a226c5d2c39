#include "engine/ui/effects.h"

namespace engine::ui {

std::vector<Vector2> Outline::Offsets() const {
  Vector2 d = effectDistance_;
  return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
}

void ReadShadow(Shadow& shadow, const Json& j) {
  fields::Read(j, "effectColor", shadow.effectColor_);
  fields::Read(j, "effectDistance", shadow.effectDistance_);
  fields::Read(j, "useGraphicAlpha", shadow.useGraphicAlpha_);
}

Json Shadow::Describe(const Node&) const {
  return Json{{"effectColor", fields_ui::ColorField(effectColor_)},
              {"effectDistance", fields_ui::Vec2(effectDistance_)},
              {"useGraphicAlpha", useGraphicAlpha_}};
}

Json Outline::Describe(const Node& root) const { return Shadow::Describe(root); }

// Template fields of "Shadow" and "Outline": effectColor, effectDistance [x, y], useGraphicAlpha.
HALVIK_COMPONENT(Shadow, [](Shadow& s, const Json& j, TemplateContext&) { ReadShadow(s, j); });
HALVIK_COMPONENT(Outline, [](Outline& s, const Json& j, TemplateContext&) { ReadShadow(s, j); });

}  // namespace engine::ui
