#pragma once
// Drawing into a render texture outside a camera: full-texture copies through a material's pass (Blit),
// and, with a pixel projection ((0, 0) at the target's top-left corner, y growing downward), textured
// rectangles and triangle strips with a texture coordinate per vertex. Only shaders with passes draw
// (shader.h lists what each pass of "Custom/Brush" does).
//
// The render texture's CPU image stays authoritative. Headless, or when the caller asks for it, a CPU
// rasteriser draws into the image; with a graphics device open, the device draws into the texture's
// render target and the result is read back into the image when the drawing ends. Both follow the same
// rules, so the window and a headless run hold the same pixels (within a step of 8-bit rounding where a
// texel read falls between texels):
// - a pixel is covered when its centre (half-integer coordinates) lies inside; a centre exactly on an
//   edge belongs to the triangle whose left or top edge it is, so the triangles of a strip share their
//   edges without gaps or double blending;
// - vertices snap to 1/256 pixel;
// - textures are read bilinearly between texel centres (point filtering: the nearest texel), outside
//   the image as the texture's wrap mode says; a null texture reads white;
// - results are rounded to 8 bits per channel; a one-channel (R8) target keeps only red.
//
// A rectangle shows its texture upright: v = 1 at the rectangle's top edge, u = 0 at its left edge.

#include <memory>
#include <span>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class DrawPath {
  Automatic,  // the graphics device when one is open, else the CPU
  Cpu,        // the CPU, even with a device open
};

// One drawing session into one render texture. What it draws reaches the texture's image by End() (or the
// session's end of life) at the latest; on the CPU path it is there at once. A released texture, or an
// unknown pass of the material's shader (logged), draws nothing.
class TextureDrawing {
 public:
  explicit TextureDrawing(RenderTexture& target, DrawPath path = DrawPath::Automatic);
  ~TextureDrawing();
  TextureDrawing(const TextureDrawing&) = delete;
  TextureDrawing& operator=(const TextureDrawing&) = delete;

  // `texture` over the rectangle (x, y, width, height) in pixels.
  void DrawTexture(const Rect& rect, const std::shared_ptr<Texture2D>& texture, const Material& material, int pass);
  // A triangle strip (triangles 0 1 2, 1 2 3, ...) of points in pixels with their texture coordinates,
  // textured with the material's main texture. Extra points of the longer list are ignored.
  void DrawTriangleStrip(std::span<const Vector2> positions, std::span<const Vector2> uvs, const Material& material,
                         int pass);
  void End();

  bool onDevice() const { return device_; }

 private:
  RenderTexture* target_;
  bool device_ = false;
  bool begun_ = false;
  bool ended_ = false;
};

// Copies `source` over the whole of `target` through `pass` of `material`.
void Blit(const std::shared_ptr<Texture2D>& source, RenderTexture& target, const Material& material, int pass,
          DrawPath path = DrawPath::Automatic);

}  // namespace engine
