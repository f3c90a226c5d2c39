#pragma once
// Internal to the renderer: the device's side of drawing into render textures (render_texture_draw.h).
// The caller checks that a device is open.

#include <memory>
#include <span>

#include "engine/math/math.h"
#include "engine/render/shader.h"

namespace engine {
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace engine::gl {

// A corner of a triangle: pixels from the target's top-left, and the texture coordinate there.
struct TextureVertex {
  Vector2 position;
  Vector2 uv;
};

// Makes the texture's render target hold the texture's image, ready to draw into.
void BeginTextureDrawing(RenderTexture& target);
// Triangles, three corners each, with one texture and pass; `color` is the material's colour.
void DrawTextureTriangles(RenderTexture& target, std::span<const TextureVertex> triangles,
                          const std::shared_ptr<Texture2D>& texture, PassOp op, Color color);
// Reads what was drawn back into the texture's image.
void EndTextureDrawing(RenderTexture& target);

}  // namespace engine::gl
