/*
 * Supplies the outline's copy offsets and the template fields that shadow and outline share.
 */
#include "engine/ui/effects.h"

#include "engine/template_fields.h"

namespace engine::ui {

// Mirrors the distance on both axes: (1, -1) gives (1, -1), (1, 1), (-1, -1) and (-1, 1).
std::vector<Vector2> Outline::Offsets() const {
  Vector2 d = effectDistance_;
  return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
}

// Shadow's and Outline's; effectDistance is [x, y].
const FieldList& Shadow::TemplateFields() {
  static const FieldList list{
      fields::Member("effectColor", &Shadow::effectColor_),
      fields::Member("effectDistance", &Shadow::effectDistance_),
      fields::Member("useGraphicAlpha", &Shadow::useGraphicAlpha_),
  };
  return list;
}

Json Shadow::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }
Json Outline::Describe(const Node& root) const { return Shadow::Describe(root); }

HALVIK_COMPONENT(Shadow, Shadow::TemplateFields());
// Outline has no fields of its own, so it is registered with Shadow's.
HALVIK_COMPONENT(Outline, Shadow::TemplateFields());

}  // namespace engine::ui
