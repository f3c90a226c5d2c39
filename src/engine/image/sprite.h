#pragma once
// A sprite is a rectangle of a texture with a pivot, a border for nine-slicing and a pixels-per-unit
// density. Sprites load by key: a PNG by address or resource path is one sprite of the whole image, and
// "atlas#name" is a sprite of a sprite atlas ("UI/game#game_diamond").

#include <memory>
#include <string>
#include <string_view>

#include "engine/image/texture2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Sprite {
 public:
  // rect in texture pixels from the bottom-left; pivot 0..1 across the rect; border in pixels (left,
  // bottom, right, top).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, engine::Rect rect,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                        Vector4 border = {});

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  engine::Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  Vector4 border() const { return border_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The rect in texture coordinates (0..1), and the inner rect inside the border.
  Vector4 outerUV() const;  // (uMin, vMin, uMax, vMax)
  Vector4 innerUV() const;

  // The key that loads this sprite again, or a memory key for one made at run time.
  const std::string& source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

 private:
  std::shared_ptr<Texture2D> texture_;
  engine::Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  Vector4 border_;
  float pixelsPerUnit_ = 100.0f;
  std::string name_;
  std::string source_;
};

// "atlas#name", a memory key, or a PNG by address or resource path; null (logged) when missing.
std::shared_ptr<Sprite> LoadSprite(std::string_view key);
// A texture by key (memory key, address or resource path); null (logged) when missing.
std::shared_ptr<Texture2D> LoadTexture(std::string_view key);

}  // namespace engine
