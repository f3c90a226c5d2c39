/*
 * Builds sprites over a shared texture, converts their pixel rects to texture coordinates and
 * finds sprites and textures by key. A key is tried as a memory key first, then as an atlas
 * sprite, and otherwise goes to Assets. The order matters because each form is recognised only by
 * its text.
 */
#include "engine/image/sprite.h"

#include <algorithm>

#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/image/sprite_atlas.h"
#include "engine/log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, engine::Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  // Zero, negative and NaN densities all fail the comparison and become 100.
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  sprite->border_ = {std::max(0.0f, border.x), std::max(0.0f, border.y), std::max(0.0f, border.z),
                     std::max(0.0f, border.w)};
  return sprite;
}

// A 64x64 rect at (0, 0) of a 256x128 texture gives (0, 0, 0.25, 0.5).
Vector4 Sprite::outerUV() const {
  if (!texture_) return {0, 0, 1, 1};
  float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

// With a border of 8 on each side, that same rect runs from 8/256 to 56/256 in u.
Vector4 Sprite::innerUV() const {
  if (!texture_) return {0, 0, 1, 1};
  float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  return {(rect_.xMin() + border_.x) / w, (rect_.yMin() + border_.y) / h, (rect_.xMax() - border_.z) / w,
          (rect_.yMax() - border_.w) / h};
}

std::shared_ptr<Sprite> LoadSprite(std::string_view key) {
  if (key.empty()) return nullptr;
  if (IsMemoryKey(key)) {
    auto sprite = FindInMemory<Sprite>(key);
    if (!sprite) Log::Error("Sprite '" + std::string(key) + "' is gone");
    return sprite;
  }
  // The last '#' splits the key, so "UI/game#game_diamond" gives "UI/game" and "game_diamond". A
  // sprite name holding a '#' can't be reached this way.
  if (auto hash = key.rfind('#'); hash != std::string_view::npos) {
    auto atlas = Assets::Load<SpriteAtlas>(key.substr(0, hash));
    if (!atlas) return nullptr;
    auto sprite = atlas->GetSprite(key.substr(hash + 1));
    if (!sprite) Log::Error("Sprite atlas '" + std::string(key.substr(0, hash)) + "' has no sprite '" +
                            std::string(key.substr(hash + 1)) + "'");
    return sprite;
  }
  return Assets::Load<Sprite>(key);
}

std::shared_ptr<Texture2D> LoadTexture(std::string_view key) {
  if (key.empty()) return nullptr;
  if (IsMemoryKey(key)) {
    auto texture = FindInMemory<Texture2D>(key);
    if (!texture) Log::Error("Texture '" + std::string(key) + "' is gone");
    return texture;
  }
  return Assets::Load<Texture2D>(key);
}

}  // namespace engine
