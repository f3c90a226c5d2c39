/*
 * Draws textured triangles into a render texture's GPU target and copies the result back to its
 * CPU image. The order is begin, any number of draws, then end: begin uploads the image if the
 * target is out of date, and end reads the pixels back. Between them the target's contentVersion
 * tells which side is newer: equal to the texture's version when both match, kAheadOfImage once
 * triangles were drawn.
 */
#include "engine/render/gl_texture_draw.h"

#include <cstdint>
#include <vector>

#include "engine/render/gl_device.h"
#include "engine/render/gl_passes.h"
#include "engine/render/render_texture.h"

namespace engine::gl {
namespace {

RenderTarget& TargetOf(Device& d, RenderTexture& texture) {
  return d.Target(&texture, texture.width(), texture.height(), texture.depth() > 0);
}

// Reads the target back into the image, which the target then holds.
void ReadBack(Device& d, RenderTexture& texture) {
  RenderTarget& t = TargetOf(d, texture);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  std::vector<Color32> pixels(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height));
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  texture.StoreRendered(std::move(pixels));
  // Taken after StoreRendered, so a version changed by storing still matches and the next draw
  // uploads nothing.
  t.contentVersion = texture.version();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(d.defaultFramebuffer));
}

}  // namespace

void BeginTextureDrawing(RenderTexture& target) {
  Device& d = CurrentDevice();
  RenderTarget& t = TargetOf(d, target);
  if (t.contentVersion != target.version()) d.UploadTarget(t, target);
}

void DrawTextureTriangles(RenderTexture& target, std::span<const TextureVertex> triangles,
                          const std::shared_ptr<Texture2D>& texture, PassOp op, Color color) {
  // Leaves before contentVersion is touched, so an empty draw doesn't mark the target as ahead.
  if (triangles.empty()) return;
  Device& d = CurrentDevice();
  GLuint sampled = 0;
  std::shared_ptr<Texture2D> snapshot;
  if (op != PassOp::Clear && texture.get() == &target) {
    // A texture can't be read while it is drawn into: read a copy of what it holds now.
    ReadBack(d, target);
    snapshot = std::make_shared<Texture2D>(target);
    sampled = d.Texture(snapshot);
  } else if (op != PassOp::Clear) {
    sampled = d.Texture(texture);
  }
  RenderTarget& t = TargetOf(d, target);
  // A target ahead of its image is left alone, since an upload would overwrite the triangles of
  // earlier draws.
  if (t.contentVersion != target.version() && t.contentVersion != RenderTarget::kAheadOfImage)
    d.UploadTarget(t, target);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, t.width, t.height);
  glDisable(GL_SCISSOR_TEST);
  d.Apply({op == PassOp::PremultipliedBlend ? BlendMode::Premultiplied : BlendMode::Opaque, CullMode::Off, false,
           false});
  d.UseProgram(d.draw.id());
  // Scale, then offset, from top-left pixels to clip space with y flipped. For a 200 by 100
  // target, x 50 gives 50 * 0.01 - 1 = -0.5 and y 25 gives 25 * -0.02 + 1 = 0.5.
  glUniform4f(d.draw.Uniform("uPixelToClip"), 2.0f / static_cast<float>(t.width),
              -2.0f / static_cast<float>(t.height), -1.0f, 1.0f);
  glUniform4f(d.draw.Uniform("uColor"), color.r, color.g, color.b, color.a);
  glUniform1i(d.draw.Uniform("uPass"), static_cast<int>(op));
  if (op != PassOp::Clear) d.BindTexture(0, sampled);
  // Main thread only: kept between calls so drawing allocates nothing once grown.
  static std::vector<Vertex> vertices;
  static std::vector<std::uint32_t> indices;
  vertices.clear();
  indices.clear();
  const Color32 white(255, 255, 255, 255);
  for (const TextureVertex& v : triangles) {
    // Corners are not shared, so indices just count up: two triangles give 0 to 5.
    indices.push_back(static_cast<std::uint32_t>(vertices.size()));
    vertices.push_back(MakeVertex({v.position.x, v.position.y, 0}, Vector3::back, v.uv, white));
  }
  d.DrawStream(vertices, indices);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(d.defaultFramebuffer));
  // What the target holds is ahead of the image until the drawing ends.
  t.contentVersion = RenderTarget::kAheadOfImage;
}

void EndTextureDrawing(RenderTexture& target) { ReadBack(CurrentDevice(), target); }

}  // namespace engine::gl
