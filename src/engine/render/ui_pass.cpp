// Drawing the UI: the canvas pass's draw list, as textured quads and FreeType glyphs from an atlas,
// batched while texture and clipping stay the same. Overlay canvases draw in screen pixels; camera-space
// and world-space canvases draw inside their camera's pass.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/gl_passes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update.h"
#include "engine/ui/graphic.h"

namespace engine::gl {
namespace {

// Width and height in texels. With a one-texel margin on both sides, the largest glyph bitmap that
// fits is 1022 by 1022.
constexpr int kAtlasSize = 1024;

// A width of 0 marks a glyph with nothing to draw. It is cached like the others, so spaces and
// failures are not rendered again on each use.
struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap offset from the pen, pixels (top is up from the baseline)
};

// Packs glyphs left to right in rows, each row as tall as its tallest glyph, and renders a glyph
// the first time it is asked for.
class GlyphAtlas {
 public:
  GLuint texture() {
    if (!texture_) Create();
    return texture_;
  }

  // Null when the glyph has no pixels (spaces) or cannot be rendered.
  const Glyph* Get(const LaidGlyph& g, int pixelSize) {
    if (!g.face || !g.face->ftFace()) return nullptr;
    // Size and style are part of the key because each combination is a different bitmap.
    auto key = std::make_tuple(g.face, g.glyph, pixelSize, g.bold, g.italic);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.width > 0 ? &it->second : nullptr;
    if (!texture_) Create();
    Glyph glyph = Render(g, pixelSize);
    // Inserted only after Render, which may empty the map when the atlas is full; an entry made
    // earlier would be lost.
    auto [it, inserted] = glyphs_.emplace(key, glyph);
    return it->second.width > 0 ? &it->second : nullptr;
  }

  // Glyphs made before a reset are gone: callers must not keep Glyph pointers across a flush.
  std::uint64_t generation() const { return generation_; }

  // Needs the GL context that owns the texture. The cache goes with it, since its coordinates mean
  // nothing in a new texture; a later use creates the atlas again.
  void Shutdown() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    glyphs_.clear();
  }

 private:
  void Create() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Starts from zeros because texture storage allocated without data has undefined contents, and
    // linear filtering reads the texels around a glyph.
    std::vector<std::uint8_t> zero(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    penX_ = penY_ = rowHeight_ = 1;
  }

  Glyph Render(const LaidGlyph& g, int pixelSize) {
    Glyph out;
    FT_Face face = g.face->ftFace();
    // A face has one current size, so it is set before each load. Failures in this method return
    // the default Glyph, whose width is 0.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return out;
    // Embedded bitmaps are skipped because bold and italic below work on outlines.
    if (FT_Load_Glyph(face, g.glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // At 32 pixels this is 64 units, one whole pixel of extra weight.
      if (g.bold) FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(pixelSize) * 2);  // 26.6: size / 32
      if (g.italic) {
        // The shear is 0x366A / 0x10000, about 0.213, so a point 10 pixels above the baseline
        // moves about 2.1 pixels right.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
        FT_Outline_Transform(&slot->outline, &shear);
      }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bitmap = slot->bitmap;
    int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    if (w <= 0 || h <= 0) return out;
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return out;
    // With the pen at 1000, a glyph 30 wide would need 1031 texels, so it starts a new row below
    // the tallest glyph of this one.
    if (penX_ + w + 1 > kAtlasSize) {
      penX_ = 1;
      penY_ += rowHeight_ + 1;
      rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kAtlasSize) {
      // Full: start again; glyphs drawn this frame before the reset were already streamed.
      Reset();
    }
    // FreeType rows run top-down; the atlas keeps them so, and the quads flip v.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The bitmap's pitch can be larger than its width, so rows are copied one by one into a
    // tightly packed buffer.
    for (int y = 0; y < h; ++y)
      std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, w,
                  rows.begin() + static_cast<std::ptrdiff_t>(y) * w);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    // Flush binds the batch's own texture just before drawing, so leaving the unit empty here does
    // not disturb a batch being built.
    CurrentDevice().BindTexture(0, 0);
    const float inv = 1.0f / kAtlasSize;
    out.u0 = static_cast<float>(penX_) * inv;
    out.u1 = static_cast<float>(penX_ + w) * inv;
    out.v0 = static_cast<float>(penY_) * inv;  // top row of the glyph
    out.v1 = static_cast<float>(penY_ + h) * inv;
    out.width = w;
    out.height = h;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The extra texel keeps linear filtering from picking up the neighbouring glyph.
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return out;
  }

  // Keeps the texture object, so the texture name a batcher already holds stays valid.
  void Reset() {
    glyphs_.clear();
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    ++generation_;
  }

  GLuint texture_ = 0;
  // Map nodes do not move on insertion, so pointers from Get survive later additions until the map
  // is cleared.
  std::map<std::tuple<const FontFace*, std::uint32_t, int, bool, bool>, Glyph> glyphs_;
  // The pen is the corner texel for the next glyph; rowHeight_ is the tallest glyph so far in the
  // current row.
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  std::uint64_t generation_ = 0;
};

GlyphAtlas& Atlas() {
  static GlyphAtlas atlas;
  return atlas;
}

enum class Mode { Image, Glyphs };

// Accumulates quads and flushes when the texture, mode or clip changes.
class UiBatcher {
 public:
  UiBatcher(const Matrix4x4& transform, bool depthTest) : transform_(transform), depthTest_(depthTest) {}

  // Call before any quads are flushed: the program, the transform and the blend state are set only
  // here, not by Flush.
  void Begin() {
    Device& d = CurrentDevice();
    d.UseProgram(d.ui.id());
    glUniformMatrix4fv(d.ui.Uniform("uTransform"), 1, GL_FALSE, transform_.m);
    d.Apply({BlendMode::AlphaBlend, CullMode::Off, depthTest_, false});
  }

  void SetState(GLuint texture, Mode mode, bool clipped, const Rect& clip) {
    // The rectangle counts only when clipping is on, so unclipped items with different rectangles
    // still share a batch.
    bool sameClip = clipped == clipped_ && (!clipped || clip == clip_);
    if (texture == texture_ && mode == mode_ && sameClip) return;
    // Pending quads belong to the old state, and Flush reads the members, so it has to run before
    // they change.
    Flush();
    texture_ = texture;
    mode_ = mode;
    clipped_ = clipped;
    clip_ = clip;
  }

  void Add(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // Indices are relative to the mesh being added: with 4 vertices already in the batch, index 2
    // becomes 6.
    for (std::uint32_t i : indices) indices_.push_back(base + i);
  }

  // Corners must go round the quad in order, since it is split into triangles 0-1-2 and 0-2-3.
  // Either direction works because culling is off.
  void Quad(const Vector3 corners[4], const Vector2 uvs[4], Color32 color) {
    auto base = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back(MakeVertex(corners[i], Vector3::back, uvs[i], color));
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  void Flush() {
    if (indices_.empty()) return;
    Device& d = CurrentDevice();
    if (clipped_) {
      glEnable(GL_SCISSOR_TEST);
      // Edges round to the nearest pixel, halves upwards (10.4 to 10, 10.5 to 11), so two
      // rectangles sharing an edge meet without gap or overlap. The sizes are held at 0 or more
      // because glScissor rejects negative ones.
      int x0 = static_cast<int>(std::floor(clip_.xMin() + 0.5f)), y0 = static_cast<int>(std::floor(clip_.yMin() + 0.5f));
      int x1 = static_cast<int>(std::floor(clip_.xMax() + 0.5f)), y1 = static_cast<int>(std::floor(clip_.yMax() + 0.5f));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    d.BindTexture(0, texture_);
    // The atlas has only a red channel, which holds glyph coverage, so text takes its alpha from
    // there.
    glUniform1i(d.ui.Uniform("uAlphaFromRed"), mode_ == Mode::Glyphs ? 1 : 0);
    d.DrawStream(vertices_, indices_);
    vertices_.clear();
    indices_.clear();
  }

  void End() {
    Flush();
    // Scissoring would also restrict later draws and clears outside the UI.
    glDisable(GL_SCISSOR_TEST);
  }

 private:
  Matrix4x4 transform_;
  bool depthTest_;
  GLuint texture_ = 0;
  Mode mode_ = Mode::Image;
  bool clipped_ = false;
  Rect clip_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Screen pixels per local unit of an item.
float PixelScale(const ui::DrawItem& item, const ui::CanvasBatch& batch) {
  // Measures how long a local unit vector becomes in root canvas units, then converts to pixels.
  // An item scaled 1.5 under a scale factor of 2 gives 3, so text of size 20 is rasterised at 60
  // pixels.
  Matrix4x4 toRoot = batch.worldToRoot * item.localToWorld;
  Vector3 axis = toRoot.MultiplyVector(Vector3::up);
  float scale = axis.magnitude() * (batch.screenSpace ? batch.scaleFactor : 1.0f);
  // An item squashed to almost nothing counts as scale 1.
  return scale > 1e-4f ? scale : 1.0f;
}

void DrawItem(UiBatcher& batcher, const ui::DrawList& list, const ui::DrawItem& item, const ui::CanvasBatch& batch,
              ui::UIMesh& scratch, std::vector<Vertex>& vertices) {
  ui::Graphic& graphic = *item.graphic;
  Device& d = CurrentDevice();
  // The clip rectangle is applied as a scissor in screen pixels, so it is used only for
  // screen-space batches.
  bool clipped = item.clipped && batch.screenSpace;
  const Rect& clip = item.screenClipRect;
  // Draws the item once per effect and then once as itself, so the effects lie underneath. Two
  // effects make three copies; the null colour on the last means the item keeps its own colours.
  auto effects = [&](auto&& drawWith) {
    for (int e = 0; e < item.effectCount; ++e) {
      const ui::DrawEffect& effect = list.effects[static_cast<std::size_t>(item.firstEffect + e)];
      drawWith(effect.offset, &effect.color);
    }
    drawWith(Vector2(0, 0), nullptr);
  };
  if (const TextLayout* layout = graphic.textLayout()) {
    batcher.SetState(Atlas().texture(), Mode::Glyphs, clipped, clip);
    float scale = PixelScale(item, batch);
    effects([&](Vector2 offset, const Color* replace) {
      for (const LaidGlyph& g : layout->glyphs) {
        // Rasterises at the size seen on screen so text stays sharp, up to 256 pixels. Beyond that
        // the bitmap is stretched: at 400 pixels with scale 1, k is 400 / 256, about 1.56.
        int pixelSize = std::clamp(static_cast<int>(std::lround(g.size * scale)), 1, 256);
        const Glyph* glyph = Atlas().Get(g, pixelSize);
        if (!glyph) continue;
        // Rendering a glyph may bind the atlas: the batch keeps its state.
        float k = g.size / static_cast<float>(pixelSize);
        // k turns bitmap pixels back into local units. For size 20 rasterised at 30, k is 2/3, and
        // a bitmap 15 pixels wide covers 10 units.
        float x0 = g.position.x + offset.x + static_cast<float>(glyph->left) * k;
        float y1 = g.position.y + offset.y + static_cast<float>(glyph->top) * k;
        float x1 = x0 + static_cast<float>(glyph->width) * k;
        float y0 = y1 - static_cast<float>(glyph->height) * k;
        Vector3 corners[4] = {item.localToWorld.MultiplyPoint3x4({x0, y0, 0}), item.localToWorld.MultiplyPoint3x4({x0, y1, 0}),
                              item.localToWorld.MultiplyPoint3x4({x1, y1, 0}), item.localToWorld.MultiplyPoint3x4({x1, y0, 0})};
        // Corners run bottom left, top left, top right, bottom right; v0 is the glyph's top row,
        // so it goes with the upper two.
        Vector2 uvs[4] = {{glyph->u0, glyph->v1}, {glyph->u0, glyph->v0}, {glyph->u1, glyph->v0}, {glyph->u1, glyph->v1}};
        // An effect's colour replaces the glyph's own but is still multiplied by the item's, so
        // fading an item fades its effects too.
        Color color = Multiply(replace ? *replace : g.color, item.multiply);
        batcher.Quad(corners, uvs, Color32(color));
      }
    });
    return;
  }
  scratch.Clear();
  // The mesh is built once and its indices serve every effect copy; only positions and colours are
  // recomputed.
  graphic.PopulateMesh(scratch);
  if (scratch.indices.empty()) return;
  // Set after the empty check, so a graphic without geometry does not break the current batch.
  batcher.SetState(d.Texture(graphic.mainTexture()), Mode::Image, clipped, clip);
  effects([&](Vector2 offset, const Color* replace) {
    vertices.clear();
    for (const ui::UIVertex& v : scratch.vertices) {
      Vector3 p = item.localToWorld.MultiplyPoint3x4(v.position + Vector3(offset.x, offset.y, 0));
      Color color = Multiply(replace ? *replace : v.color, item.multiply);
      vertices.push_back(MakeVertex(p, Vector3::back, v.uv, Color32(color)));
    }
    batcher.Add(vertices, scratch.indices);
  });
}

// Walks the batch's slice of the shared item list in order, later items painting over earlier
// ones. The scratch buffers are reused between items to avoid reallocating.
void DrawBatch(UiBatcher& batcher, const ui::DrawList& list, const ui::CanvasBatch& batch) {
  ui::UIMesh scratch;
  std::vector<Vertex> vertices;
  for (int i = 0; i < batch.itemCount; ++i) {
    const ui::DrawItem& item = list.items[static_cast<std::size_t>(batch.firstItem + i)];
    if (!item.visible || !item.graphic) continue;
    DrawItem(batcher, list, item, batch, scratch, vertices);
    CurrentDevice().stats.uiItems += 1;
  }
}

// Null when there is no root canvas, no camera is set, or the component is not a Camera.
Camera* CameraOf(const ui::CanvasBatch& batch) {
  if (!batch.rootCanvas) return nullptr;
  return dynamic_cast<Camera*>(batch.rootCanvas->worldCamera().get());
}

// Camera-space canvases stand in front of their camera at the plane distance, sized to its view.
[[maybe_unused]] const bool kPlacementInstalled = [] {
  // Installed during static initialisation, before main. Returning false leaves the output
  // arguments untouched.
  ui::Canvas::SetCameraPlacement(
      [](const ui::Canvas& canvas, Vector3& position, Quaternion& rotation, float& unitsPerPixel) {
        auto* camera = dynamic_cast<Camera*>(canvas.worldCamera().get());
        if (!camera || !camera->isActiveAndEnabled()) return false;
        // Keeps the canvas within the clip planes: a plane distance of 100 with the far plane at
        // 50 becomes 50.
        float distance = std::clamp(canvas.planeDistance(), camera->nearClipPlane(), camera->farClipPlane());
        const Node& node = camera->node();
        rotation = node.rotation();
        position = node.position() + node.forward() * distance;
        float height = static_cast<float>(camera->pixelHeight());
        // The orthographic size is half the view height, whatever the distance. In perspective, 60
        // degrees at distance 10 gives 2 * 10 * tan(30°), about 11.5 units, or roughly 0.011 per
        // pixel at 1080 pixels.
        float viewHeight = camera->orthographic() ? camera->orthographicSize() * 2
                                                  : 2 * distance * std::tan(camera->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        unitsPerPixel = viewHeight / height;
        return true;
      });
  return true;
}();

}  // namespace

// World-space canvases are depth tested so the scene can hide them, while camera-space ones are
// not. Depth testing is fixed when a batcher is constructed, so each canvas gets its own.
void DrawCanvasesForCamera(const CameraView& view) {
  const ui::DrawList& list = ui::CurrentDrawList();
  for (const ui::CanvasBatch& batch : list.batches) {
    bool cameraSpace = batch.renderMode == ui::RenderMode::ScreenSpaceCamera && CameraOf(batch) == view.camera;
    // The mask has one bit per layer: layer 5 is drawn when bit 32 is set.
    bool worldSpace = batch.renderMode == ui::RenderMode::WorldSpace && batch.canvas &&
                      (view.cullingMask & (1 << batch.canvas->node().layer()));
    if (!cameraSpace && !worldSpace) continue;
    UiBatcher batcher(view.viewProjection, worldSpace);
    batcher.Begin();
    DrawBatch(batcher, list, batch);
    batcher.End();
  }
}

// Run before the two drawing functions, which read the current draw list and do not collect it
// themselves.
void PrepareCanvases() { ui::CollectDrawList(); }

void DrawOverlayCanvases(int width, int height) {
  const ui::DrawList& list = ui::CurrentDrawList();
  // One unit is one pixel with the origin at the bottom left, the same convention glScissor uses.
  Matrix4x4 pixels = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1000, 1000);
  glViewport(0, 0, width, height);
  bool begun = false;
  // One batcher serves all overlay canvases, so neighbouring canvases with the same texture and
  // clip can share a draw call. GL state is set up only once a canvas needs it.
  UiBatcher batcher(pixels, false);
  for (const ui::CanvasBatch& batch : list.batches) {
    // A camera-space canvas whose camera is missing or inactive is drawn as an overlay; the
    // placement callback declines in the same cases.
    bool overlay = batch.renderMode == ui::RenderMode::ScreenSpaceOverlay ||
                   (batch.renderMode == ui::RenderMode::ScreenSpaceCamera &&
                    (!CameraOf(batch) || !CameraOf(batch)->isActiveAndEnabled()));
    if (!overlay) continue;
    if (!begun) {
      batcher.Begin();
      begun = true;
    }
    DrawBatch(batcher, list, batch);
  }
  if (begun) batcher.End();
}

void ShutdownUi() { Atlas().Shutdown(); }

}  // namespace engine::gl
