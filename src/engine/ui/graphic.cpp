/*
 * Appends quads to UI meshes and gives graphics their shared defaults: a canvas lookup up the node
 * tree, a mesh that fills the rect, and the field list that subclasses extend.
 */
#include "engine/ui/graphic.h"

#include "engine/template_fields.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
  // Taken before the pushes, so a quad added to a mesh of 4 vertices gets the indices 4, 5, 6, 6,
  // 7, 4.
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({Vector3{min.x, min.y, 0}, color, {uvMin.x, uvMin.y}});
  vertices.push_back({Vector3{min.x, max.y, 0}, color, {uvMin.x, uvMax.y}});
  vertices.push_back({Vector3{max.x, max.y, 0}, color, {uvMax.x, uvMax.y}});
  vertices.push_back({Vector3{max.x, min.y, 0}, color, {uvMax.x, uvMin.y}});
  indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

Canvas* Graphic::canvas() const {
  for (const Node* n = &node(); n; n = n->parent()) {
    if (const Rect* rect = Rect::Of(*n)) {
      Canvas* c = rect->parts().canvas;
      // A disabled canvas doesn't end the search; an enabled one further up can still be found.
      if (c && c->enabled()) return c;
    }
  }
  return nullptr;
}

void Graphic::PopulateMesh(UIMesh& mesh) const {
  engine::Rect r = rectTransform().rect();
  mesh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, color_);
}

const FieldList& Graphic::TemplateFields() {
  static const FieldList list{
      fields::Member("color", &Graphic::color_),
      fields::Member("raycastTarget", &Graphic::raycastTarget_),
  };
  return list;
}

Json Graphic::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

}  // namespace engine::ui
