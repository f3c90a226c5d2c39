#pragma once
// Graphics: what the renderer draws of the UI. Each graphic gives its geometry in its node's local space
// (PopulateMesh: positions, colours that include color(), texture coordinates) or, for texts, laid-out
// glyphs; the canvas pass adds the world matrix, the canvas-group alpha, the clip rectangle and the draw
// order (see CollectDrawList in canvas_update.h).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image/texture2d.h"
#include "engine/math/math.h"
#include "engine/text/text_layout.h"
#include "engine/ui/rect.h"

namespace engine::ui {

struct UIVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise or not: draw both faces
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  std::uint32_t AddVertex(Vector3 position, Color color, Vector2 uv) {
    vertices.push_back({position, color, uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
  // Corners bottom-left, top-left, top-right, bottom-right.
  void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
};

class Graphic : public UIBehaviour, public Describable {
 public:
  Color color() const { return color_; }
  virtual void SetColor(Color color) { color_ = color; }
  // Whether pointer events can hit it.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  // A selectable's state colour, multiplied in when drawn; color() stays as set.
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }

  // The nearest enabled canvas on this node or above.
  Canvas* canvas() const;
  virtual std::shared_ptr<Texture2D> mainTexture() const { return nullptr; }
  // Geometry in the node's local space. The base draws the rect in color().
  virtual void PopulateMesh(UIMesh& mesh) const;
  // Glyphs of a text, or null for graphics that draw a mesh.
  virtual const TextLayout* textLayout() const { return nullptr; }
  // Whether a local point inside the rect counts as a hit.
  virtual bool IsRaycastLocationValid(Vector2 /*local*/) const { return true; }

  Json Describe(const Node& root) const override;
  // Every graphic's fields; a color is [r, g, b, a] or "#RRGGBBAA".
  static const FieldList& TemplateFields();

 protected:
  Color color_ = Color::white;
  bool raycastTarget_ = true;
  Color tint_ = Color::white;
};

}  // namespace engine::ui
