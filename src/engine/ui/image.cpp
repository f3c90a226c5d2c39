/*
 * Turns sprites and textures into UI geometry. Image::PopulateMesh picks the path: a sliced or
 * tiled sprite with a border becomes a nine-part grid over the whole rect, while the rest go
 * through DrawingRect, which may fit the sprite's proportions, and end as a filled part or a
 * single quad. Radial fills share AddSector, which works in a unit square and stretches the result
 * to the rect. pixelsPerUnit converts sprite pixels to canvas units for borders, native size and
 * layout sizes alike. RawImage skips all that and draws one quad through its UV rectangle.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/image/asset_keys.h"
#include "engine/template_fields.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

// Maps a point of r to texture coordinates; uv holds the minimum in x, y and the maximum in z, w.
// In a rect from 0 to 200 with u from 0.25 to 0.75, x = 50 gives 0.375. A rect without width or
// height gives the minimum instead of dividing by zero.
Vector2 UVAt(const engine::Rect& r, Vector4 uv, Vector2 p) {
  float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {Mathf::LerpUnclamped(uv.x, uv.z, tx), Mathf::LerpUnclamped(uv.y, uv.w, ty)};
}

// Where a ray from `from` along `direction` leaves the rect (from is inside or on its edge).
Vector2 Exit(const engine::Rect& r, Vector2 from, Vector2 direction) {
  // The smallest distance to an edge the ray heads for is where it leaves. Nearly zero components
  // are skipped: at 90 degrees the cosine can come out as a tiny negative number, and a ray from
  // (0, 0) would then stop at once on the left edge instead of reaching (0, 1).
  float t = Mathf::Infinity;
  if (direction.x > 1e-6f) t = std::min(t, (r.xMax() - from.x) / direction.x);
  if (direction.x < -1e-6f) t = std::min(t, (r.xMin() - from.x) / direction.x);
  if (direction.y > 1e-6f) t = std::min(t, (r.yMax() - from.y) / direction.y);
  if (direction.y < -1e-6f) t = std::min(t, (r.yMin() - from.y) / direction.y);
  // No usable direction leaves t infinite; the start point is returned then.
  if (!std::isfinite(t)) t = 0;
  return from + direction * t;
}

Vector2 Direction(float degrees) {
  float radians = degrees * Mathf::Deg2Rad;
  return {std::cos(radians), std::sin(radians)};
}

// Angle swept from `start` to `to` in the fill's direction, in [0, 360).
float Swept(float start, float to, bool clockwise) {
  // fmod keeps the sign, hence the added turn below. Clockwise from 90 to 0 is 90, and clockwise
  // from 90 to 135 is -45, which becomes 315.
  float d = clockwise ? start - to : to - start;
  d = std::fmod(d, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

// The part of `r` inside a sector around `centre`, as a fan of triangles. Angles are measured in the
// rect's own 0..1 square, so half of a quarter-circle fill always reaches the corner diagonal.
void AddSector(UIMesh& mesh, const engine::Rect& r, Vector4 uv, Color color, Vector2 centre, float start,
               float sweep, bool clockwise) {
  if (sweep <= 0) return;
  const engine::Rect unit(0, 0, 1, 1);
  float end = clockwise ? start - sweep : start + sweep;
  // Points on the square's outline, each with its angle from the start, so one ascending sort
  // suits both directions.
  std::vector<std::pair<float, Vector2>> rim;
  rim.emplace_back(0.0f, Exit(unit, centre, Direction(start)));
  const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const Vector2& corner : corners) {
    Vector2 d = corner - centre;
    // It has no angle. This happens in quarter fills, whose centre is a corner.
    if (d.sqrMagnitude() < 1e-10f) continue;  // the centre itself
    float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    float s = Swept(start, angle, clockwise);
    // Corners at either end of the sweep are left out, since Exit already supplies those points. A
    // clockwise quarter fill from (0, 0) at 0.75 starts at 90 and sweeps 67.5: (1, 1) at 45 is
    // kept, (0, 1) at 0 and (1, 0) at 90 are not, which leaves two triangles.
    if (s > 1e-4f && s < sweep - 1e-4f) rim.emplace_back(s, corner);
  }
  // The first entry stays out of the sort as it is the start at 0; the end point is added
  // afterwards for the same reason.
  std::sort(rim.begin() + 1, rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  rim.emplace_back(sweep, Exit(unit, centre, Direction(end)));
  auto place = [&](Vector2 p) { return Vector2{r.x + p.x * r.width, r.y + p.y * r.height}; };
  auto vertex = [&](Vector2 p) {
    Vector2 at = place(p);
    return mesh.AddVertex(at, color, UVAt(r, uv, at));
  };
  std::uint32_t c = vertex(centre);
  for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
    std::uint32_t a = vertex(rim[i].second);
    std::uint32_t b = vertex(rim[i + 1].second);
    mesh.AddTriangle(c, a, b);
  }
}

}  // namespace

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

// A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite pixels
// take 32 units. A missing sprite or canvas counts as 100.
float Image::pixelsPerUnit() const {
  float spritePpu = sprite_ ? sprite_->pixelsPerUnit() : 100.0f;
  float reference = 100.0f;
  if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit();
  return spritePpu / reference;
}

std::shared_ptr<Texture2D> Image::mainTexture() const { return sprite_ ? sprite_->texture() : nullptr; }

void Image::SetNativeSize() {
  if (!sprite_) return;
  Rect& rect = rectTransform();
  float ppu = pixelsPerUnit();
  // The anchors are brought together first, so the size delta alone makes the size; a stretched
  // rect loses its stretch on this axis pair.
  rect.SetAnchorMax(rect.anchorMin());
  rect.SetSizeDelta({sprite_->rect().width / ppu, sprite_->rect().height / ppu});
}

engine::Rect Image::DrawingRect() const {
  engine::Rect r = rectTransform().rect();
  // The height checks keep both ratios below from dividing by zero.
  if (!preserveAspect_ || !sprite_ || sprite_->rect().height <= 0 || r.height <= 0) return r;
  float spriteRatio = sprite_->rect().width / sprite_->rect().height;
  float rectRatio = r.width / r.height;
  Vector2 pivot = rectTransform().pivot();
  // The side that would overflow is cut, and the pivot decides where the spare room goes. A square
  // sprite in a 200 by 100 rect with pivot 0.5 becomes 100 wide and moves 50 to the right.
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::PopulateMesh(UIMesh& mesh) const {
  // PopulateSliced uses the sprite without a check, so this test must come first. Without a border
  // the image falls through to the single quad. Aspect fitting isn't applied to the sliced path.
  bool sliced = (type_ == Type::Sliced || type_ == Type::Tiled) && sprite_ && sprite_->border().sqrMagnitude() > 0;
  if (sliced) {
    PopulateSliced(mesh, rectTransform().rect());
    return;
  }
  engine::Rect r = DrawingRect();
  if (type_ == Type::Filled) {
    PopulateFilled(mesh, r);
    return;
  }
  Vector4 uv = sprite_ ? sprite_->outerUV() : Vector4{0, 0, 1, 1};
  mesh.AddQuad(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, color_);
}

void Image::PopulateSliced(UIMesh& mesh, const engine::Rect& r) const {
  Vector4 outer = sprite_->outerUV();
  Vector4 inner = sprite_->innerUV();
  // A larger multiplier makes the borders thinner: 20 pixels at 1 pixel per unit and a multiplier
  // of 2 take 10 units.
  float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
  Vector4 border = sprite_->border() / ppu;
  // Borders wider than the rect shrink in proportion, as the slices would otherwise overlap.
  float horizontal = border.x + border.z, vertical = border.y + border.w;
  // Borders of 30 and 10 in a width of 20 are halved to 15 and 5, which leaves the middle column
  // empty.
  if (horizontal > r.width && horizontal > 0) {
    float k = r.width / horizontal;
    border.x *= k;
    border.z *= k;
  }
  if (vertical > r.height && vertical > 0) {
    float k = r.height / vertical;
    border.y *= k;
    border.w *= k;
  }
  // Four lines per axis bound three columns and three rows. Positions and texture coordinates
  // share their indices, so corners keep the border's size and the middle takes up the stretch.
  float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
  float us[4] = {outer.x, inner.x, inner.z, outer.z};
  float vs[4] = {outer.y, inner.y, inner.w, outer.w};
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      if (x == 1 && y == 1 && !fillCenter_) continue;
      // Drops columns and rows without extent, as a zero border or the shrinking above leaves
      // them.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color_);
    }
  }
}

void Image::PopulateFilled(UIMesh& mesh, const engine::Rect& r) const {
  if (fillAmount_ <= 0) return;
  Vector4 uv = sprite_ ? sprite_->outerUV() : Vector4{0, 0, 1, 1};
  switch (fillMethod_) {
    case FillMethod::Horizontal: {
      engine::Rect part = r;
      part.width = r.width * fillAmount_;
      // The part stays against the right edge. Its texture coordinates come from the full rect, so
      // the sprite is cropped, not squeezed: 0.25 of a 100 wide rect covers 75 to 100 and the last
      // quarter of the sprite.
      if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) part.x = r.xMax() - part.width;
      mesh.AddQuad(part.min(), part.max(), UVAt(r, uv, part.min()), UVAt(r, uv, part.max()), color_);
      return;
    }
    case FillMethod::Vertical: {
      engine::Rect part = r;
      part.height = r.height * fillAmount_;
      // Cropped as in the horizontal case, with the part held against the upper edge.
      if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) part.y = r.yMax() - part.height;
      mesh.AddQuad(part.min(), part.max(), UVAt(r, uv, part.min()), UVAt(r, uv, part.max()), color_);
      return;
    }
    case FillMethod::Radial90: {
      // From the corner, sweeping from one adjoining edge across to the other.
      static const Vector2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      // Angles have 0 to the right and 90 up. The corner (0, 0) sees the rect between 0 and 90, so
      // clockwise starts at 90 and the other way at 90 - 90 = 0.
      static const float kStartClockwise[4] = {90, 0, 270, 180};
      // fillOrigin is a plain int that its setter doesn't check; the clamp keeps it within the
      // tables, so 7 acts as 3.
      int o = std::clamp(fillOrigin_, 0, 3);
      Vector2 centre = kCorners[o];
      float start = fillClockwise_ ? kStartClockwise[o] : kStartClockwise[o] - 90;
      AddSector(mesh, r, uv, color_, centre, start, 90 * fillAmount_, fillClockwise_);
      return;
    }
    case FillMethod::Radial180: {
      // From the middle of an edge, sweeping from along that edge over the far side.
      static const Vector2 kCentres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      // From the bottom edge, clockwise starts at 180 on the left, so an amount of 0.5 sweeps to
      // 90 and covers the left half.
      static const float kStartClockwise[4] = {180, 90, 0, 270};
      int o = std::clamp(fillOrigin_, 0, 3);
      Vector2 centre = kCentres[o];
      float start = fillClockwise_ ? kStartClockwise[o] : kStartClockwise[o] - 180;
      AddSector(mesh, r, uv, color_, centre, start, 180 * fillAmount_, fillClockwise_);
      return;
    }
    case FillMethod::Radial360:
    default: {
      // From the centre, starting towards the origin's edge.
      static const float kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
      int o = std::clamp(fillOrigin_, 0, 3);
      AddSector(mesh, r, uv, color_, {0.5f, 0.5f}, kStart[o], 360 * fillAmount_, fillClockwise_);
      return;
    }
  }
}

float Image::minWidth() const {
  // Below its two borders the slices would have to shrink, so their sum is the minimum.
  if ((type_ == Type::Sliced || type_ == Type::Tiled) && sprite_)
    return (sprite_->border().x + sprite_->border().z) / pixelsPerUnit();
  return 0;
}

float Image::preferredWidth() const {
  if (!sprite_) return 0;
  // The middle stretches, so a sliced image asks for no more than its borders; other types ask for
  // the sprite's full width.
  if (type_ == Type::Sliced || type_ == Type::Tiled) return minWidth();
  return sprite_->rect().width / pixelsPerUnit();
}

float Image::minHeight() const {
  // As minWidth, with the bottom and top borders.
  if ((type_ == Type::Sliced || type_ == Type::Tiled) && sprite_)
    return (sprite_->border().y + sprite_->border().w) / pixelsPerUnit();
  return 0;
}

float Image::preferredHeight() const {
  if (!sprite_) return 0;
  if (type_ == Type::Sliced || type_ == Type::Tiled) return minHeight();
  return sprite_->rect().height / pixelsPerUnit();
}

// sprite: a sprite key ("atlas#name", an address or a resource path). imageType ("type" names the
// component): 0 simple, 1 sliced, 2 tiled, 3 filled. fillMethod: 0 horizontal, 1 vertical, 2 radial 90,
// 3 radial 180, 4 radial 360.
const FieldList& Image::TemplateFields() {
  static const FieldList list = fields::Join(Graphic::TemplateFields(), {
      fields::Custom<Image>(
          "sprite",
          [](Image& image, const Json& j, const std::string& key, TemplateContext&) {
            // A value that isn't a string leaves the current sprite in place.
            if (const Json& sprite = fields::Field(j, key); sprite.is_string())
              image.sprite_ = LoadSprite(sprite.get<std::string>());
          },
          [](const Image& image, const Node&) { return image.sprite_ ? Json(KeyOf(image.sprite_)) : Json(); }),
      fields::Member("imageType", &Image::type_),
      fields::Member("preserveAspect", &Image::preserveAspect_),
      fields::Member("fillCenter", &Image::fillCenter_),
      fields::Member("fillMethod", &Image::fillMethod_),
      fields::Member("fillOrigin", &Image::fillOrigin_),
      fields::Custom<Image>(
          "fillAmount",
          [](Image& image, const Json& j, const std::string& key, TemplateContext&) {
            float amount = image.fillAmount_;
            fields::Read(j, key, amount);
            // Goes through the setter so that a template's amount is clamped too: 1.5 becomes 1.
            image.SetFillAmount(amount);
          },
          [](const Image& image, const Node&) -> Json { return image.fillAmount_; }),
      fields::Member("fillClockwise", &Image::fillClockwise_),
      fields::Member("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_),
  });
  return list;
}

Json Image::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

void RawImage::SetNativeSize() {
  if (!texture_) return;
  Rect& rect = rectTransform();
  rect.SetAnchorMax(rect.anchorMin());
  // One texel is one unit here, with no pixels-per-unit step, and only the part shown counts: a
  // 256 wide texture with a uvRect width of 0.5 gives 128.
  rect.SetSizeDelta({static_cast<float>(texture_->width()) * uvRect_.width,
                     static_cast<float>(texture_->height()) * uvRect_.height});
}

void RawImage::PopulateMesh(UIMesh& mesh) const {
  engine::Rect r = rectTransform().rect();
  mesh.AddQuad(r.min(), r.max(), uvRect_.min(), uvRect_.max(), color_);
}

// texture: a texture key. uvRect: [x, y, w, h].
const FieldList& RawImage::TemplateFields() {
  static const FieldList list = fields::Join(Graphic::TemplateFields(), {
      fields::Custom<RawImage>(
          "texture",
          [](RawImage& image, const Json& j, const std::string& key, TemplateContext&) {
            if (const Json& texture = fields::Field(j, key); texture.is_string())
              image.texture_ = LoadTexture(texture.get<std::string>());
          },
          [](const RawImage& image, const Node&) {
            return image.texture_ ? Json(KeyOf(image.texture_)) : Json();
          }),
      fields::Custom<RawImage>(
          "uvRect",
          [](RawImage& image, const Json& j, const std::string& key, TemplateContext&) {
            // The rect travels as a vector in the order x, y, width, height, which the writer
            // below matches.
            Vector4 uv{image.uvRect_.x, image.uvRect_.y, image.uvRect_.width, image.uvRect_.height};
            fields::Read(j, key, uv);
            image.uvRect_ = engine::Rect(uv.x, uv.y, uv.z, uv.w);
          },
          [](const RawImage& image, const Node&) {
            const engine::Rect& r = image.uvRect_;
            return fields::ToJson(Vector4{r.x, r.y, r.width, r.height});
          }),
  });
  return list;
}

Json RawImage::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(Image, Image::TemplateFields());
HALVIK_COMPONENT(RawImage, RawImage::TemplateFields());

}  // namespace engine::ui
