// Drawing into render textures outside a camera: the passes' pixel arithmetic, coverage and orientation of
// rectangles and strips on the CPU, and the device drawing the same pixels as the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image/texture2d.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_texture_draw.h"
#include "engine/render/shader.h"
#include "render_fixture.h"
#include "support/log_watch.h"

namespace {

using namespace engine;

constexpr int kBlend = 0, kClear = 1, kCover = 2;

std::shared_ptr<RenderTexture> Target(int width, int height, RenderTextureFormat format, Color32 fill) {
  auto target = std::make_shared<RenderTexture>(width, height, 0, format);
  std::vector<Color32> pixels(static_cast<std::size_t>(width * height), fill);
  target->SetPixels32(pixels);
  target->Apply();
  return target;
}

std::shared_ptr<Texture2D> Solid(int width, int height, Color32 color) {
  auto texture = std::make_shared<Texture2D>(width, height);
  std::vector<Color32> pixels(static_cast<std::size_t>(width * height), color);
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

// The pixel at column x and row y counted from the top, as the drawing addresses it.
Color32 At(const Texture2D& t, int x, int y) {
  return t.pixels32()[static_cast<std::size_t>((t.height() - 1 - y) * t.width() + x)];
}

// The rows from the top, as red values.
std::vector<std::string> Rows(const Texture2D& t) {
  std::vector<std::string> rows;
  for (int y = 0; y < t.height(); ++y) {
    std::string row;
    for (int x = 0; x < t.width(); ++x) row += (x ? " " : "") + std::to_string(At(t, x, y).r);
    rows.push_back(row);
  }
  return rows;
}

std::shared_ptr<Material> Brush(float red = 1) {
  auto material = std::make_shared<Material>("Custom/Brush");
  material->SetColor({red, 1, 1, 1});
  return material;
}

class TextureDrawingCpu : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(TextureDrawingCpu, TheBrushShaderNamesItsThreePasses) {
  auto shader = Shader::Find("Custom/Brush");
  ASSERT_TRUE(shader);
  EXPECT_EQ(shader->FindPass("BlendPreMultiply"), kBlend);
  EXPECT_EQ(shader->FindPass("Clear"), kClear);
  EXPECT_EQ(shader->FindPass("Cover"), kCover);
  EXPECT_EQ(shader->FindPass("Other"), -1);
}

TEST_F(TextureDrawingCpu, EachPassOnEveryPixelOfASmallTexture) {
  struct Case {
    const char* what;
    RenderTextureFormat format;
    Color32 before;
    Color32 texel;
    float red;  // the colour's red: the mark's width as 0.05 * size
    int pass;
    Color32 after;
  };
  const auto R8 = RenderTextureFormat::R8, ARGB = RenderTextureFormat::ARGB32;
  const Case cases[] = {
      {"clear a one-channel map", R8, {200, 0, 0, 255}, {9, 9, 9, 9}, 1, kClear, {0, 0, 0, 255}},
      {"clear a colour texture", ARGB, {200, 100, 50, 255}, {9, 9, 9, 9}, 1, kClear, {0, 0, 0, 0}},
      {"cover copies the texel, not the colour", ARGB, {1, 2, 3, 4}, {10, 20, 30, 40}, 0.25f, kCover,
       {10, 20, 30, 40}},
      {"cover into one channel keeps red", R8, {1, 0, 0, 255}, {10, 20, 30, 40}, 1, kCover, {10, 0, 0, 255}},
      {"an opaque brush of size 20 covers", R8, {0, 0, 0, 255}, {255, 255, 255, 255}, 1, kBlend, {255, 0, 0, 255}},
      {"size 10 presses half", R8, {0, 0, 0, 255}, {255, 255, 255, 255}, 0.5f, kBlend, {128, 0, 0, 255}},
      {"widths past 20 press no harder", R8, {0, 0, 0, 255}, {255, 255, 255, 255}, 2, kBlend, {255, 0, 0, 255}},
      {"a zero width leaves the map", R8, {77, 0, 0, 255}, {255, 255, 255, 255}, 0, kBlend, {77, 0, 0, 255}},
      // source 128 (a = 128 / 255) over 200: 128 + round(200 * 127 / 255) = 228
      {"half a brush over a mark", R8, {200, 0, 0, 255}, {255, 255, 255, 128}, 1, kBlend, {228, 0, 0, 255}},
      {"premultiplied on every channel", ARGB, {200, 100, 0, 0}, {255, 0, 255, 128}, 1, kBlend,
       {228, 50, 128, 128}},
      {"a clear brush leaves the map", R8, {90, 0, 0, 255}, {255, 255, 255, 0}, 1, kBlend, {90, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = Target(3, 2, c.format, c.before);
    Blit(Solid(3, 2, c.texel), *target, *Brush(c.red), c.pass, DrawPath::Cpu);
    for (const Color32& p : target->pixels32()) {
      EXPECT_EQ(p.r, c.after.r);
      EXPECT_EQ(p.g, c.after.g);
      EXPECT_EQ(p.b, c.after.b);
      EXPECT_EQ(p.a, c.after.a);
    }
  }
}

TEST_F(TextureDrawingCpu, RectanglesArePlacedFromTheTopLeftAndShowTheirTextureUpright) {
  // A 2 x 2 texture read by nearest texel: 10 20 along its top row, 30 40 along its bottom row.
  auto texture = std::make_shared<Texture2D>(2, 2);
  texture->SetFilterMode(FilterMode::Point);
  texture->SetPixels32(std::vector<Color32>{{30, 0, 0, 255}, {40, 0, 0, 255}, {10, 0, 0, 255}, {20, 0, 0, 255}});
  struct Case {
    Rect rect;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {{0, 0, 4, 4}, {"10 10 20 20", "10 10 20 20", "30 30 40 40", "30 30 40 40"}},
      {{1, 0, 2, 2}, {"0 10 20 0", "0 30 40 0", "0 0 0 0", "0 0 0 0"}},
      // Pixels whose centre is inside: from 0.4 to 2.4 across, from 1.6 (past the second row's centre) down.
      {{0.4f, 1.6f, 2.0f, 2.4f}, {"0 0 0 0", "0 0 0 0", "10 20 0 0", "30 40 0 0"}},
      // Partly outside the target: its bottom right quarter shows.
      {{-2, -2, 4, 4}, {"40 40 0 0", "40 40 0 0", "0 0 0 0", "0 0 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height);
    auto target = Target(4, 4, RenderTextureFormat::R8, {0, 0, 0, 255});
    TextureDrawing drawing(*target, DrawPath::Cpu);
    drawing.DrawTexture(c.rect, texture, *Brush(), kCover);
    EXPECT_EQ(Rows(*target), c.rows);
  }
}

TEST_F(TextureDrawingCpu, TheScrollCopyShiftsRowsByAFractionBetweenTexels) {
  // A column of 0, 30, 60, ... from the top, drawn half a row lower below a cleared band: each row reads
  // half its own texel and half the one above; the top row reads 0 either way.
  auto source = Target(1, 8, RenderTextureFormat::R8, {0, 0, 0, 255});
  for (int y = 0; y < 8; ++y) source->SetPixel(0, 7 - y, Color32(static_cast<std::uint8_t>(30 * y), 0, 0, 255));
  auto target = Target(1, 8, RenderTextureFormat::R8, {255, 0, 0, 255});
  {
    TextureDrawing drawing(*target, DrawPath::Cpu);
    drawing.DrawTexture({0, 0, 1, 0.5f}, nullptr, *Brush(), kClear);
    drawing.DrawTexture({0, 0.5f, 1, 8}, source, *Brush(), kCover);
  }
  EXPECT_EQ(Rows(*target), (std::vector<std::string>{"0", "15", "45", "75", "105", "135", "165", "195"}));
}

TEST_F(TextureDrawingCpu, StripTrianglesShareTheirEdgesWithoutGapsOrDoubleBlending) {
  // Half-strength marks over an empty map: any pixel drawn twice would read 192 instead of 128.
  auto white = Solid(2, 2, {255, 255, 255, 255});
  auto brush = Brush(0.5f);
  brush->SetMainTexture(white);
  struct Case {
    const char* what;
    std::vector<Vector2> points;
    int covered;
  };
  const Case cases[] = {
      // The shared diagonal runs through four pixel centres.
      {"a square in two triangles", {{0, 0}, {0, 4}, {4, 0}, {4, 4}}, 16},
      {"a mark of eight points", {{2, 6}, {2, 10}, {4, 6}, {4, 10}, {4, 6}, {4, 10}, {12, 6}, {12, 10}}, 40},
      {"a slanted band", {{1, 1}, {3, 1}, {13, 15}, {15, 15}}, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = Target(16, 16, RenderTextureFormat::R8, {0, 0, 0, 255});
    std::vector<Vector2> uvs(c.points.size(), Vector2(0.5f, 0.5f));
    TextureDrawing drawing(*target, DrawPath::Cpu);
    drawing.DrawTriangleStrip(c.points, uvs, *brush, kBlend);
    int covered = 0;
    for (const Color32& p : target->pixels32()) {
      EXPECT_TRUE(p.r == 0 || p.r == 128) << int(p.r);
      covered += p.r == 128;
    }
    EXPECT_EQ(covered, c.covered);
  }
}

TEST_F(TextureDrawingCpu, StripsReadTheTextureAtTheirVertexCoordinates) {
  auto texture = std::make_shared<Texture2D>(2, 2);
  texture->SetFilterMode(FilterMode::Point);
  texture->SetPixels32(std::vector<Color32>{{30, 0, 0, 255}, {40, 0, 0, 255}, {10, 0, 0, 255}, {20, 0, 0, 255}});
  auto material = Brush();
  material->SetMainTexture(texture);
  auto target = Target(4, 4, RenderTextureFormat::R8, {0, 0, 0, 255});
  // The texture turned a quarter: its top edge (v = 1) along the target's right side.
  const std::vector<Vector2> points{{0, 0}, {0, 4}, {4, 0}, {4, 4}};
  const std::vector<Vector2> uvs{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  TextureDrawing drawing(*target, DrawPath::Cpu);
  drawing.DrawTriangleStrip(points, uvs, *material, kCover);
  EXPECT_EQ(Rows(*target), (std::vector<std::string>{"30 30 10 10", "30 30 10 10", "40 40 20 20", "40 40 20 20"}));
}

TEST_F(TextureDrawingCpu, NothingIsDrawnThroughAMissingPassOrIntoAReleasedTexture) {
  auto target = Target(2, 2, RenderTextureFormat::R8, {50, 0, 0, 255});
  testing_support::ExpectLog(LogLevel::Error, "has no pass 3");
  Blit(nullptr, *target, *Brush(), 3, DrawPath::Cpu);
  testing_support::ExpectLog(LogLevel::Error, "has no pass 0");
  Blit(nullptr, *target, Material("Standard"), 0, DrawPath::Cpu);
  target->Release();
  Blit(nullptr, *target, *Brush(), kClear, DrawPath::Cpu);
  for (const Color32& p : target->pixels32()) EXPECT_EQ(p.r, 50);
}

// The device and the CPU draw the same pixels: a copy, a fractional scroll below a cleared band, brush
// squares with edges on pixel centres and marks at many angles, into a one-channel map and a colour
// texture.
class TextureDrawingOnDevice : public render_test::OffscreenTest {
 protected:
  // A soft brush, stronger at its ends, in a colour so the colour texture shows every channel.
  static std::shared_ptr<Texture2D> Brush32() {
    auto brush = std::make_shared<Texture2D>(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / 16 - 1, v = (static_cast<float>(y) + 0.5f) / 16 - 1;
        float a = std::max(0.0f, 1 - std::abs(v) * 1.6f) * (0.6f + 0.4f * std::abs(u));
        brush->SetPixel(x, y, Color(1, 0.8f, 0.6f, a));
      }
    brush->Apply();
    return brush;
  }
  static std::shared_ptr<Texture2D> Pattern(int width, int height) {
    auto pattern = std::make_shared<Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pattern->SetPixel(x, y, Color32(static_cast<std::uint8_t>((x * 37 + y * 11) % 256),
                                        static_cast<std::uint8_t>((x * 5 + y * 23) % 256),
                                        static_cast<std::uint8_t>((x * y) % 256), 200));
    pattern->Apply();
    return pattern;
  }

  static void Draw(const std::shared_ptr<RenderTexture>& target, const std::shared_ptr<RenderTexture>& scratch,
                   DrawPath path) {
    const auto width = static_cast<float>(target->width()), height = static_cast<float>(target->height());
    auto material = std::make_shared<Material>("Custom/Brush");
    Blit(Pattern(target->width(), target->height()), *target, *material, kCover, path);
    Blit(target, *scratch, *material, kCover, path);
    TextureDrawing drawing(*target, path);
    drawing.DrawTexture({0, 0, width, 9.3f}, nullptr, *material, kClear);
    drawing.DrawTexture({0, 9.3f, width, height}, scratch, *material, kCover);
    auto brush = Brush32();
    // Squares whose edges fall on pixel centres, at the widths of the game's marks.
    for (int size : {5, 10, 12, 14}) {
      material->SetColor({0.05f * static_cast<float>(size), 1, 1, 1});
      float x = 3.5f + static_cast<float>(size) * 2, y = 20.5f + static_cast<float>(size);
      drawing.DrawTexture({x, y, static_cast<float>(size), static_cast<float>(size)}, brush, *material, kBlend);
    }
    // Marks as the stamp map draws them: one upright with every edge on pixel centres, then at angles
    // all round and overlapping.
    material->SetMainTexture(brush);
    material->SetColor({0.5f, 1, 1, 1});
    const std::vector<Vector2> upright{{40.5f, 8.5f}, {40.5f, 14.5f}, {44.5f, 8.5f}, {44.5f, 14.5f}};
    drawing.DrawTriangleStrip(upright, std::vector<Vector2>(4, Vector2(0.5f, 0.5f)), *material, kBlend);
    drawing.DrawTexture({50.5f, 8.5f, 4, 6}, nullptr, *material, kBlend);
    const std::vector<Vector2> uvs{{0, 0}, {0, 1}, {0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {0.5f, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 16; ++k) {
      const float angle = static_cast<float>(k) * 0.41f, size = 6.0f + static_cast<float>(k % 5) * 2;
      material->SetColor({0.05f * size, 1, 1, 1});
      const Vector2 a(width * 0.5f + static_cast<float>(k % 4) * 3.3f, height * 0.5f + static_cast<float>(k / 4) * 2.7f);
      const Vector2 c = a + Vector2(std::cos(angle), std::sin(angle)) * (4.0f + static_cast<float>(k));
      const Vector2 u = (c - a).normalized() * (size / 2), n(u.y, -u.x);
      const std::vector<Vector2> points{a - u + n, a - u - n, a + n, a - n, c + n, c - n, c + u + n, c + u - n};
      drawing.DrawTriangleStrip(points, uvs, *material, kBlend);
    }
  }
};

TEST_F(TextureDrawingOnDevice, DrawsTheSamePixelsAsTheCpu) {
  render_test::DrawingAllocations drawing;
  // The device weighs texels in coarser steps: one step of rounding per mark, so where colour marks
  // overlap two.
  for (auto [format, tolerance] : {std::pair{RenderTextureFormat::R8, 1}, std::pair{RenderTextureFormat::ARGB32, 2}}) {
    SCOPED_TRACE(format == RenderTextureFormat::R8 ? "one channel" : "colour");
    auto onDevice = std::make_shared<RenderTexture>(64, 96, 0, format);
    auto onCpu = std::make_shared<RenderTexture>(64, 96, 0, format);
    auto scratchDevice = std::make_shared<RenderTexture>(64, 96, 0, format);
    auto scratchCpu = std::make_shared<RenderTexture>(64, 96, 0, format);
    Draw(onDevice, scratchDevice, DrawPath::Automatic);
    Draw(onCpu, scratchCpu, DrawPath::Cpu);
    int differing = 0, off = 0, marked = 0;
    for (std::size_t i = 0; i < onCpu->pixels32().size(); ++i) {
      const Color32 a = onDevice->pixels32()[i], b = onCpu->pixels32()[i];
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      differing += d > 0;
      off += d > tolerance;

      marked += b.r > 0;
    }
    EXPECT_EQ(off, 0) << differing << " pixels differ";
    EXPECT_GT(marked, 1000);
    // The scroll and the marks went through the device, read back into the image.
    EXPECT_EQ(At(*onDevice, 5, 0).r, 0);
  }
}

}  // namespace
