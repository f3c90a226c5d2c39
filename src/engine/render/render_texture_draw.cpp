#include "engine/render/render_texture_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/gl_texture_draw.h"
#include "engine/render/graphics.h"

namespace engine {
namespace {

// Vertices snap to 1/256 pixel, as the device's rasteriser does.
constexpr int kSubpixelBits = 8;
constexpr std::int64_t kOne = std::int64_t{1} << kSubpixelBits;
constexpr std::int64_t kHalf = kOne / 2;
// Far enough off the target for any real drawing, small enough that edge products stay in 64 bits.
constexpr double kCoordinateLimit = 1 << 22;

std::int64_t Snap(float v) {
  double d = std::isfinite(v) ? std::clamp(static_cast<double>(v), -kCoordinateLimit, kCoordinateLimit) : 0.0;
  return std::llround(d * static_cast<double>(kOne));
}

// Floor and ceiling of a / b for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

std::optional<PassOp> PassOf(const Material& material, int pass) {
  const Shader& shader = *material.shader();
  if (pass < 0 || pass >= shader.passCount()) {
    Log::Error("Drawing into a render texture: shader '" + shader.name() + "' of material '" + material.name() +
               "' has no pass " + std::to_string(pass));
    return std::nullopt;
  }
  return shader.description().passes[static_cast<std::size_t>(pass)].op;
}

// To the nearest of 256 steps.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Floor of a value well inside the range of int, without a library call.
int FloorToInt(float x) {
  const int i = static_cast<int>(x);
  return x < static_cast<float>(i) ? i - 1 : i;
}

// Texel reads as the device's sampler makes them.
class Sampler {
 public:
  struct Tap {
    int i0 = 0, i1 = 0;
    float f = 0;  // weight of i1
  };

  explicit Sampler(const Texture2D* texture) {
    if (!texture) return;
    pixels_ = texture->pixels32().data();
    width_ = texture->width();
    height_ = texture->height();
    wrap_ = texture->wrapMode();
    point_ = texture->filterMode() == FilterMode::Point;
  }

  Tap U(float u) const { return Axis(u, width_); }
  Tap V(float v) const { return Axis(v, height_); }

  // Every channel, or (for one-channel targets) red and, when the pass needs it, alpha only, 0..1.
  template <bool kAllChannels, bool kAlpha = true>
  Color At(const Tap& x, const Tap& y) const {
    const Color32* row0 = pixels_ + static_cast<std::size_t>(y.i0) * static_cast<std::size_t>(width_);
    const Color32* row1 = pixels_ + static_cast<std::size_t>(y.i1) * static_cast<std::size_t>(width_);
    const Color32 a = row0[x.i0], b = row0[x.i1], c = row1[x.i0], d = row1[x.i1];
    auto channel = [&x, &y](std::uint8_t ca, std::uint8_t cb, std::uint8_t cc, std::uint8_t cd) {
      const float bottom = static_cast<float>(ca) + static_cast<float>(cb - ca) * x.f;
      const float top = static_cast<float>(cc) + static_cast<float>(cd - cc) * x.f;
      return (bottom + (top - bottom) * y.f) * (1.0f / 255.0f);
    };
    Color out;
    out.r = channel(a.r, b.r, c.r, d.r);
    if constexpr (kAllChannels || kAlpha) out.a = channel(a.a, b.a, c.a, d.a);
    if constexpr (kAllChannels) {
      out.g = channel(a.g, b.g, c.g, d.g);
      out.b = channel(a.b, b.b, c.b, d.b);
    }
    return out;
  }

 private:
  int Wrap(int i, int n) const {
    if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;
    return WrapOutside(i, n);
  }

  int WrapOutside(int i, int n) const {
    switch (wrap_) {
      case TextureWrapMode::Clamp:
        return std::clamp(i, 0, n - 1);
      case TextureWrapMode::Mirror: {
        int period = n * 2;
        int m = ((i % period) + period) % period;
        return m < n ? m : period - 1 - m;
      }
      case TextureWrapMode::Repeat:
      default:
        return ((i % n) + n) % n;
    }
  }

  Tap Axis(float t, int n) const {
    if (!(t > -1e3f && t < 1e3f)) t = Bounded(t);
    float x = t * static_cast<float>(n);
    if (point_) {
      int i = Wrap(FloorToInt(x), n);
      return {i, i, 0};
    }
    x -= 0.5f;
    const int i = FloorToInt(x);
    return {Wrap(i, n), Wrap(i + 1, n), x - static_cast<float>(i)};
  }

  static float Bounded(float t) { return std::isfinite(t) ? std::clamp(t, -1e3f, 1e3f) : 0.0f; }

  static constexpr Color32 kWhite{255, 255, 255, 255};
  const Color32* pixels_ = &kWhite;
  int width_ = 1;
  int height_ = 1;
  TextureWrapMode wrap_ = TextureWrapMode::Repeat;
  bool point_ = false;
};

// Applies a pass to the target's pixels; the pass and the target's format are fixed per drawing so
// that the per-pixel work has no choices left.
template <PassOp kOp, bool kOneChannel>
class Writer {
 public:
  static constexpr bool kSamples = kOp != PassOp::Clear;
  static constexpr bool kAllChannels = !kOneChannel;
  static constexpr bool kAlpha = kAllChannels || kOp == PassOp::PremultipliedBlend;

  Writer(RenderTexture& target, Color color)
      : pixels_(target.mutablePixels32().data()),
        width_(target.width()),
        height_(target.height()),
        strength_(std::clamp(color.r, 0.0f, 1.0f)) {}

  int width() const { return width_; }
  int height() const { return height_; }

  // `s` is the texel: every channel, or red and alpha for a one-channel target.
  void Put(int i, int j, const Color& s) {
    Color32& d = pixels_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)];
    if constexpr (kOp == PassOp::Clear) {
      d = kOneChannel ? Color32(0, 0, 0, 255) : Color32(0, 0, 0, 0);
    } else if constexpr (kOp == PassOp::Copy) {
      d = kOneChannel ? Color32(Byte(s.r), 0, 0, 255) : Color32(Byte(s.r), Byte(s.g), Byte(s.b), Byte(s.a));
    } else {
      const float a = s.a * strength_;
      const int sa = Byte(a);
      auto over = [sa](std::uint8_t src, std::uint8_t dst) {
        return static_cast<std::uint8_t>(std::min(255, src + (dst * (255 - sa) + 127) / 255));
      };
      if constexpr (kOneChannel) {
        d = Color32(over(Byte(s.r * a), d.r), 0, 0, 255);
      } else {
        d = Color32(over(Byte(s.r * a), d.r), over(Byte(s.g * a), d.g), over(Byte(s.b * a), d.b),
                    over(static_cast<std::uint8_t>(sa), d.a));
      }
    }
  }
  // A texel copied as it is.
  void Copy(int i, int j, Color32 s) {
    pixels_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)] =
        kOneChannel ? Color32(s.r, 0, 0, 255) : s;
  }

 private:
  Color32* pixels_;
  int width_, height_;
  float strength_;
};

// Calls fn with the writer for the pass and the target's format.
template <class Fn>
void WithWriter(RenderTexture& target, PassOp op, Color color, Fn&& fn) {
  const bool oneChannel = target.format() == RenderTextureFormat::R8;
  auto with = [&]<PassOp kOp>() {
    if (oneChannel) {
      Writer<kOp, true> writer(target, color);
      fn(writer);
    } else {
      Writer<kOp, false> writer(target, color);
      fn(writer);
    }
  };
  switch (op) {
    case PassOp::Clear:
      with.template operator()<PassOp::Clear>();
      break;
    case PassOp::Copy:
      with.template operator()<PassOp::Copy>();
      break;
    case PassOp::PremultipliedBlend:
      with.template operator()<PassOp::PremultipliedBlend>();
      break;
  }
}

// A corner in the window's coordinates: y up, row 0 at the bottom, in 1/256 pixel.
struct Corner {
  std::int64_t x = 0, y = 0;
  Vector2 uv;
};

Corner ToWindow(const gl::TextureVertex& v, int height) {
  return {Snap(v.position.x), Snap(static_cast<float>(height) - v.position.y), v.uv};
}

struct Edge {
  std::int64_t x0, y0, dx, dy;
  bool inclusive;
  // Positive inside (left of the edge) for a counter-clockwise triangle; an inclusive edge adds one (a
  // 1/65536 of a pixel's area) so that a point exactly on it counts too.
  std::int64_t At(std::int64_t x, std::int64_t y) const { return dx * (y - y0) - dy * (x - x0) + (inclusive ? 1 : 0); }
  static bool Covers(std::int64_t value) { return value > 0; }
};

// A centre on an edge belongs to the triangle whose left or top edge it is, top as the drawing's rows
// count: in the window's coordinates (y up) that is the edge with the triangle above it, which a
// counter-clockwise triangle runs along to the right.
Edge MakeEdge(const Corner& p, const Corner& q) {
  Edge e{p.x, p.y, q.x - p.x, q.y - p.y, false};
  e.inclusive = e.dy < 0 || (e.dy == 0 && e.dx > 0);
  return e;
}

template <class W>
void RasterTriangle(W& writer, const Sampler& sampler, Corner a, Corner b, Corner c) {
  std::int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0) return;
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  const Edge ea = MakeEdge(b, c), eb = MakeEdge(c, a), ec = MakeEdge(a, b);
  auto columns = std::minmax({a.x, b.x, c.x});
  auto rows = std::minmax({a.y, b.y, c.y});
  // Pixel i's centre is at i * kOne + kHalf.
  std::int64_t i0 = std::max<std::int64_t>(0, CeilDiv(columns.first - kHalf, kOne));
  std::int64_t i1 = std::min<std::int64_t>(writer.width() - 1, FloorDiv(columns.second - kHalf, kOne));
  std::int64_t j0 = std::max<std::int64_t>(0, CeilDiv(rows.first - kHalf, kOne));
  std::int64_t j1 = std::min<std::int64_t>(writer.height() - 1, FloorDiv(rows.second - kHalf, kOne));
  if (i0 > i1 || j0 > j1) return;
  const double inverseArea = 1.0 / static_cast<double>(area);
  // One pixel to the right changes each edge value by -dy pixels, and the texture coordinates by as much
  // of each corner's.
  const std::int64_t stepA = -ea.dy * kOne, stepB = -eb.dy * kOne, stepC = -ec.dy * kOne;
  const auto sa = static_cast<double>(stepA) * inverseArea, sb = static_cast<double>(stepB) * inverseArea,
             sc = static_cast<double>(stepC) * inverseArea;
  const auto du = static_cast<float>(sa * a.uv.x + sb * b.uv.x + sc * c.uv.x);
  const auto dv = static_cast<float>(sa * a.uv.y + sb * b.uv.y + sc * c.uv.y);
  for (std::int64_t j = j0; j <= j1; ++j) {
    const std::int64_t cy = j * kOne + kHalf, cx = i0 * kOne + kHalf;
    std::int64_t wa = ea.At(cx, cy), wb = eb.At(cx, cy), wc = ec.At(cx, cy);
    std::int64_t i = i0;
    for (; i <= i1; ++i, wa += stepA, wb += stepB, wc += stepC)
      if (ea.Covers(wa) && eb.Covers(wb) && ec.Covers(wc)) break;
    if (i > i1) continue;
    const double la = static_cast<double>(wa) * inverseArea, lb = static_cast<double>(wb) * inverseArea;
    const double lc = static_cast<double>(wc) * inverseArea;
    auto u = static_cast<float>(la * a.uv.x + lb * b.uv.x + lc * c.uv.x);
    auto v = static_cast<float>(la * a.uv.y + lb * b.uv.y + lc * c.uv.y);
    // A triangle's pixels in a row are one run.
    for (; i <= i1 && ea.Covers(wa) && eb.Covers(wb) && ec.Covers(wc);
         ++i, wa += stepA, wb += stepB, wc += stepC, u += du, v += dv) {
      Color texel;
      if constexpr (W::kSamples) texel = sampler.At<W::kAllChannels, W::kAlpha>(sampler.U(u), sampler.V(v));
      writer.Put(static_cast<int>(i), static_cast<int>(j), texel);
    }
  }
}

// An upright rectangle on the CPU: the same coverage as its two triangles, with the texel reads of each
// column and row worked out once.
template <class W>
void RasterRect(W& writer, const Sampler& sampler, const Rect& rect) {
  const int width = writer.width(), height = writer.height();
  std::int64_t left = Snap(rect.x), right = Snap(rect.x + rect.width);
  std::int64_t bottom = Snap(static_cast<float>(height) - (rect.y + rect.height));
  std::int64_t top = Snap(static_cast<float>(height) - rect.y);
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
  // Left and top edges (as the drawing's rows count) are inclusive: left <= centre x < right and, y up,
  // bottom <= centre y < top.
  const auto i0 = static_cast<int>(std::max<std::int64_t>(0, CeilDiv(left - kHalf, kOne)));
  const auto i1 = static_cast<int>(std::min<std::int64_t>(width, CeilDiv(right - kHalf, kOne)));
  const auto j0 = static_cast<int>(std::max<std::int64_t>(0, CeilDiv(bottom - kHalf, kOne)));
  const auto j1 = static_cast<int>(std::min<std::int64_t>(height, CeilDiv(top - kHalf, kOne)));
  if (i0 >= i1 || j0 >= j1) return;
  if constexpr (!W::kSamples) {
    for (int j = j0; j < j1; ++j)
      for (int i = i0; i < i1; ++i) writer.Put(i, j, Color());
    return;
  }
  // Main thread only: the column taps are kept between calls so drawing allocates nothing once grown.
  static std::vector<Sampler::Tap> columns;
  columns.resize(static_cast<std::size_t>(i1 - i0));
  for (int i = i0; i < i1; ++i)
    columns[static_cast<std::size_t>(i - i0)] = sampler.U((static_cast<float>(i) + 0.5f - rect.x) / rect.width);
  for (int j = j0; j < j1; ++j) {
    const float fromTop = static_cast<float>(height) - (static_cast<float>(j) + 0.5f);
    const Sampler::Tap row = sampler.V(1.0f - (fromTop - rect.y) / rect.height);
    for (int i = i0; i < i1; ++i)
      writer.Put(i, j, sampler.At<W::kAllChannels, W::kAlpha>(columns[static_cast<std::size_t>(i - i0)], row));
  }
}

bool WholeTarget(const Rect& rect, const RenderTexture& target) {
  return rect.x == 0 && rect.y == 0 && rect.width == static_cast<float>(target.width()) &&
         rect.height == static_cast<float>(target.height());
}

}  // namespace

TextureDrawing::TextureDrawing(RenderTexture& target, DrawPath path)
    : target_(&target), device_(path == DrawPath::Automatic && Graphics::available()) {}

TextureDrawing::~TextureDrawing() { End(); }

void TextureDrawing::End() {
  if (ended_) return;
  ended_ = true;
  if (device_ && begun_ && Graphics::available()) gl::EndTextureDrawing(*target_);
}

void TextureDrawing::DrawTexture(const Rect& rect, const std::shared_ptr<Texture2D>& texture, const Material& material,
                                 int pass) {
  std::optional<PassOp> op = PassOf(material, pass);
  if (!op || ended_ || !target_->IsCreated()) return;
  if (device_ && Graphics::available()) {
    if (!begun_) gl::BeginTextureDrawing(*target_);
    begun_ = true;
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const std::array<gl::TextureVertex, 6> corners{{{{x0, y0}, {0, 1}},
                                                    {{x1, y0}, {1, 1}},
                                                    {{x0, y1}, {0, 0}},
                                                    {{x1, y0}, {1, 1}},
                                                    {{x1, y1}, {1, 0}},
                                                    {{x0, y1}, {0, 0}}}};
    gl::DrawTextureTriangles(*target_, corners, texture, *op, material.color());
    return;
  }
  std::optional<Texture2D> snapshot;
  // Reading the pixels being written: read from a snapshot, as the device would from the texture.
  if (texture.get() == target_ && *op != PassOp::Clear) snapshot.emplace(*target_);
  const Texture2D* source = snapshot ? &*snapshot : texture.get();
  const bool plainCopy = *op == PassOp::Copy && source && WholeTarget(rect, *target_) &&
                         source->width() == target_->width() && source->height() == target_->height();
  WithWriter(*target_, *op, material.color(), [&](auto& writer) {
    if (plainCopy) {
      // Every pixel reads its own texel's centre.
      const auto& pixels = source->pixels32();
      for (int j = 0; j < target_->height(); ++j)
        for (int i = 0; i < target_->width(); ++i)
          writer.Copy(i, j, pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(target_->width()) +
                                   static_cast<std::size_t>(i)]);
    } else {
      RasterRect(writer, Sampler(source), rect);
    }
  });
  target_->Apply();
}

void TextureDrawing::DrawTriangleStrip(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                                       const Material& material, int pass) {
  std::optional<PassOp> op = PassOf(material, pass);
  const std::size_t count = std::min(positions.size(), uvs.size());
  if (!op || ended_ || !target_->IsCreated() || count < 3) return;
  std::shared_ptr<Texture2D> texture = material.mainTexture();
  // Main thread only: kept between calls so drawing allocates nothing once grown.
  static std::vector<gl::TextureVertex> triangles;
  triangles.clear();
  for (std::size_t k = 0; k + 2 < count; ++k)
    for (std::size_t c = k; c < k + 3; ++c) triangles.push_back({positions[c], uvs[c]});
  if (device_ && Graphics::available()) {
    if (!begun_) gl::BeginTextureDrawing(*target_);
    begun_ = true;
    gl::DrawTextureTriangles(*target_, triangles, texture, *op, material.color());
    return;
  }
  std::optional<Texture2D> snapshot;
  if (texture.get() == target_) snapshot.emplace(*target_);
  const Sampler sampler(snapshot ? &*snapshot : texture.get());
  const int height = target_->height();
  WithWriter(*target_, *op, material.color(), [&](auto& writer) {
    for (std::size_t t = 0; t < triangles.size(); t += 3)
      RasterTriangle(writer, sampler, ToWindow(triangles[t], height), ToWindow(triangles[t + 1], height),
                     ToWindow(triangles[t + 2], height));
  });
  target_->Apply();
}

void Blit(const std::shared_ptr<Texture2D>& source, RenderTexture& target, const Material& material, int pass,
          DrawPath path) {
  TextureDrawing drawing(target, path);
  drawing.DrawTexture(Rect(0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())), source,
                      material, pass);
}

}  // namespace engine
